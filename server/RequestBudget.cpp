/*
 * Keeps a per-thread chain of open budgets. A constructor stacks itself over the open one and its
 * destructor restores that one, so charges go to the innermost budget.
 */
#include "server/RequestBudget.h"

namespace qdm::server {
namespace {

thread_local RequestBudget *t_open = nullptr;

} // namespace

RequestBudget::RequestBudget(std::uint64_t units, std::chrono::steady_clock::time_point deadline)
    : m_left(units), m_deadline(deadline), m_outer(t_open)
{
    t_open = this;
}

RequestBudget::~RequestBudget()
{
    t_open = m_outer;
}

void RequestBudget::Charge(std::uint64_t units)
{
    RequestBudget *b = t_open;
    if (!b)
        return;
    // This is checked before subtracting, so a refused charge leaves the budget unchanged.
    if (units > b->m_left)
        throw RequestTooCostly(false, "request budget used up");
    b->m_left -= units;
    if (std::chrono::steady_clock::now() > b->m_deadline)
        throw RequestTooCostly(true, "request deadline passed");
}

} // namespace qdm::server
