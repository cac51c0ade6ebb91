/*
 * Helpers of the in-memory books: time stamps, operation keys mapped from numbers and back, and
 * lookups over one BookData snapshot. Each Find method scans its table in stored order and answers
 * the first match, or null when there is none. Balance sums the postings of an account and of
 * every account beneath it.
 */
#include "server/BookData.h"

#include "core/Win1251.h"
#include "server/WireText.h"

#include <cstdio>
#include <ctime>

namespace qdm::server {

std::string StampNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    // Each field is taken modulo 100 so it prints as exactly two digits, and the ten characters
    // plus the terminator fit the buffer.
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%02d%02d", tm.tm_mday % 100, (tm.tm_mon + 1) % 100,
                  tm.tm_hour % 100, tm.tm_min % 100, tm.tm_sec % 100);
    return buf;
}

std::string KeyFromNumber(std::uint64_t n)
{
    // The thousands go into four base-26 letters and the rest into three digits: 1234 gives rest
    // 1, so the letters are AAAB and the key is AAAB-234.
    std::uint64_t rest = n / 1000;
    char key[9] = "AAAA-000";
    for (int i = 3; i >= 0; --i) {
        key[i] = static_cast<char>('A' + rest % 26);
        rest /= 26;
    }
    const unsigned digits = static_cast<unsigned>(n % 1000);
    key[5] = static_cast<char>('0' + digits / 100);
    key[6] = static_cast<char>('0' + digits / 10 % 10);
    key[7] = static_cast<char>('0' + digits % 10);
    return key;
}

std::uint64_t NumberOfKey(const std::string &key)
{
    // Any text that is not four capitals, a dash and three digits answers 0, and so does AAAA-000
    // itself.
    if (key.size() != 8 || key[4] != '-')
        return 0;
    std::uint64_t n = 0;
    for (int i = 0; i < 4; ++i) {
        if (key[i] < 'A' || key[i] > 'Z')
            return 0;
        n = n * 26 + static_cast<std::uint64_t>(key[i] - 'A');
    }
    for (int i = 5; i < 8; ++i)
        if (key[i] < '0' || key[i] > '9')
            return 0;
    return n * 1000 + static_cast<std::uint64_t>(std::stoi(key.substr(5)));
}

const User *BookData::FindUser(const std::string &name) const
{
    for (const auto &u : users)
        if (u.name == name)
            return &u;
    return nullptr;
}

const Account *BookData::FindAccount(const std::string &code) const
{
    for (const auto &a : accounts)
        if (a.code == code)
            return &a;
    return nullptr;
}

const Form *BookData::FindForm(const std::string &name) const
{
    for (const auto &f : forms)
        if (f.name == name)
            return &f;
    return nullptr;
}

const CatalogItem *BookData::FindItem(const std::string &kind, const std::string &code) const
{
    for (const auto &c : catalog)
        if (c.kind == kind && c.code == code)
            return &c;
    return nullptr;
}

std::vector<OperationPtr> BookData::FindGroup(const std::string &key) const
{
    std::vector<OperationPtr> members;
    for (const auto &o : operations)
        if (o->key == key)
            members.push_back(o);
    return members;
}

double BookData::Balance(const std::string &code) const
{
    // Matches the code and its sub-accounts only: for code 10, 10.1 counts but 100 does not,
    // because the next character must be a dot.
    auto under = [&](const std::string &acct) {
        return acct == code ||
               (acct.size() > code.size() && acct.compare(0, code.size(), code) == 0 &&
                acct[code.size()] == '.');
    };
    double sum = 0;
    for (const auto &o : operations) {
        if (under(o->debit))
            sum += o->amount;
        if (under(o->credit))
            sum -= o->amount;
    }
    return sum;
}

} // namespace qdm::server
