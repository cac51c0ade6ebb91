// The lookup lists that fill the entry grid: one line per entry, its code
// first (padded to 9), then its title, then after a "·" what the list
// adds, so that the chosen line gives the cell "code title".
//
// ДЕБЕТ and КРЕДИТ list the open accounts with their balance on the date of
// the grid's record (FormArgs) or at the end of the books; when the record
// already holds the other side of the posting, that account is left out and
// the accounts it was posted against before come first. A list of the
// catalog (ТОВАР, СКЛАД, ...) lists its entries; ТОВАР, when the record names
// a warehouse ([СКЛАД]), tells how many receipts of each good it had by the
// record's date.
#include "core/Win1251.h"
#include "server/RequestBudget.h"
#include "server/ServerForms.h"
#include "server/WireText.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace qdm::server {
namespace {

std::string Line(std::string_view win)
{
    return FormLine(win);
}

bool ByRecordDate(const FormContext &c, const Operation &o)
{
    return c.argsMonth == 0 || o.month * 100 + o.day <= c.argsMonth * 100 + c.argsDay;
}

std::string Title(const Form &form, const FormContext &c)
{
    if (!c.argsMonth)
        return form.caption;
    char date[16];
    std::snprintf(date, sizeof date, " на %02d.%02d", c.argsDay % 100, c.argsMonth % 100);
    return form.caption + Utf8ToWin(date);
}

} // namespace

std::string AccountsLookup(const BookData &books, const Form &form, const FormContext &c)
{
    const bool debitSide = form.name == "ДЕБЕТ"_w;
    const auto other = c.values.find(debitSide ? "КРЕДИТ"_w : "ДЕБЕТ"_w);
    const std::string pair = other == c.values.end() ? std::string() : other->second;
    std::map<std::string, double> balance;
    std::set<std::string> partners;
    for (const auto &o : books.operations) {
        if (!ByRecordDate(c, *o) || o->debit.empty())
            continue;
        balance[o->debit] += o->amount;
        balance[o->credit] -= o->amount;
        if (!pair.empty() && (debitSide ? o->credit : o->debit) == pair)
            partners.insert(debitSide ? o->debit : o->credit);
    }
    std::string out = Line(Title(form, c));
    if (!pair.empty())
        out += Line("Корреспонденция со счетом "_w + pair + ": сначала прежние"_w);
    std::vector<const Account *> list;
    for (const auto &a : books.accounts)
        if (a.active && a.code != pair)
            list.push_back(&a);
    std::stable_partition(list.begin(), list.end(),
                          [&](const Account *a) { return partners.count(a->code) > 0; });
    for (const Account *a : list)
        out += Line(Pad(a->code, 9) + a->title + kDot + " остаток "_w +
                    FormatAmount(balance[a->code]));
    return out;
}

std::string CatalogLookup(const BookData &books, const Form &form, const FormContext &c)
{
    const std::string list = Utf8ToWin(form.bodyUtf8);
    const auto store = c.values.find("СКЛАД"_w);
    const bool stock = list == "ТОВАР"_w && store != c.values.end() && !store->second.empty();
    std::string out = Line(Title(form, c));
    for (const auto &item : books.catalog) {
        if (item.kind != list)
            continue;
        std::string line = Pad(item.code, 9) + item.title;
        if (stock) {
            RequestBudget::Charge(books.operations.size());
            int receipts = 0;
            for (const auto &o : books.operations)
                if (ByRecordDate(c, *o) && !o->fields.empty() && o->fields.back() == item.code &&
                    o->path.find(kDot + store->second + kDot) != std::string::npos)
                    ++receipts;
            line +=
                kDot + " поступлений на склад "_w + store->second + ": " + std::to_string(receipts);
        }
        out += Line(line);
    }
    return out;
}

} // namespace qdm::server
