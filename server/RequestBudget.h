// The work one request may do: a number of units (one unit is one
// operation of the books looked at; a write to the books costs many) and a
// deadline. The command handler opens a budget for the request on its
// thread; the routines that walk the books or write to them charge it as
// they go, and a charge beyond either bound throws `RequestTooCostly`,
// which ends the request with an "E-14" answer. Without an open budget on
// the thread a charge does nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>

namespace qdm::server {

// The units a request may use at least, and per operation of the books:
// enough for a few passes over the books in every line of a login batch,
// far too few for thousands of searches in one request.
inline constexpr std::uint64_t kRequestUnits = 8'000'000;
inline constexpr std::uint64_t kRequestUnitsPerOperation = 8;
// What one write to the books costs, in units (a savepoint of the
// request's transaction and its statements): some thousands of writes in
// one request at most.
inline constexpr std::uint64_t kWriteUnits = 1'000;
// A request's time when its link sets none.
inline constexpr std::chrono::seconds kRequestTime{30};

class RequestTooCostly : public std::runtime_error {
public:
    RequestTooCostly(bool pastDeadline, const char *what)
        : std::runtime_error(what), m_pastDeadline(pastDeadline)
    {
    }
    bool PastDeadline() const { return m_pastDeadline; }

private:
    bool m_pastDeadline;
};

class RequestBudget {
public:
    RequestBudget(std::uint64_t units, std::chrono::steady_clock::time_point deadline);
    ~RequestBudget();
    RequestBudget(const RequestBudget &) = delete;
    RequestBudget &operator=(const RequestBudget &) = delete;

    // Takes `units` from the thread's open budget.
    static void Charge(std::uint64_t units);

private:
    std::uint64_t m_left;
    std::chrono::steady_clock::time_point m_deadline;
    RequestBudget *m_outer;
};

} // namespace qdm::server
