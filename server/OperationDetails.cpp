/*
 * Answers the journal's requests about one operation group and deletes groups. PostingsAnswer and
 * DocumentAnswer look the group up with FindGroup and answer NoOperationAnswer when it is empty.
 * Otherwise they build CR LF lines through Dos: PostingsAnswer as a BoxTable of postings,
 * DocumentAnswer as a document with account and catalog titles. DeleteOperations runs inside
 * Books::Write and checks every key before it deletes any.
 */
#include "server/OperationDetails.h"

#include "core/Win1251.h"
#include "server/BoxTable.h"
#include "server/Journal.h"
#include "server/ServerForms.h"
#include "server/WireText.h"

#include <algorithm>
#include <cstdio>

namespace qdm::server {
namespace {

std::string Line(std::string_view win)
{
    return Dos(win) + "\r\n";
}

std::string Date(const Operation &o, int year)
{
    char buf[16];
    // The % keeps each number to its printed width, so a day of 123 prints as "23" and the text
    // always fits the buffer.
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", o.day % 100, o.month % 100, year % 10000);
    return buf;
}

std::string AccountName(const BookData &books, const std::string &code)
{
    const Account *a = books.FindAccount(code);
    // An account code the books do not know is shown bare, without a title.
    return a ? code + " " + a->title : code;
}

// The kind's captions, question pairs shown as "question: answer".
std::string Readable(const std::string &path)
{
    std::string out;
    const auto tokens = SplitAll(path, kDot);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        std::string piece = tokens[i];
        // An empty token starts a question pair: "A··Q·Y" splits into "A", "", "Q", "Y" and reads
        // "A / Q: Y". An empty token without two tokens after it stays an empty piece.
        if (piece.empty() && i + 2 < tokens.size()) {
            piece = tokens[i + 1] + ": " + tokens[i + 2];
            i += 2;
        }
        out += (out.empty() ? "" : " / ") + piece;
    }
    return out;
}

const char *DocumentTitle(const Operation &o)
{
    // With no dot, find gives npos and the whole path is the first level.
    const std::string first = o.path.substr(0, o.path.find(kDot));
    if (first == "Касса"_w)
        return o.debit == "50" ? "ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР" : "РАСХОДНЫЙ КАССОВЫЙ ОРДЕР";
    if (first == "Банк"_w)
        return "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ";
    if (first == "Склад"_w)
        return "ТОВАРНАЯ НАКЛАДНАЯ";
    if (first == "Зарплата"_w)
        return "РАСЧЕТНЫЙ ЛИСТОК";
    return "СПРАВКА К ОПЕРАЦИИ";
}

} // namespace

std::string PostingsAnswer(const BookData &books, const std::string &key)
{
    const auto group = books.FindGroup(key);
    if (group.empty())
        return Dos(NoOperationAnswer(key));
    const Operation &first = *group.front();
    std::string out = Line("Проводки операции "_w + key + " от "_w + Date(first, books.year));
    out += Line(Readable(first.path));
    BoxTable table({8, 8, 14, 30}, {false, false, true, false});
    table.Top();
    table.Row({"Дебет"_w, "Кредит"_w, "Сумма"_w, "Комментарий"_w}, true);
    table.Middle();
    double total = 0;
    for (const auto &o : group) {
        // Members with neither account add nothing to the table or the total.
        if (o->debit.empty() && o->credit.empty())
            continue;
        total += o->amount;
        table.Row({o->debit, o->credit, FormatAmount(o->amount), o->comment});
    }
    // The table is dropped only when the sum is zero and the first member has no debit. A group
    // whose amounts cancel to zero but which has a debit still gets its table.
    if (total == 0 && group.front()->debit.empty())
        return out + Line("Операция не образует проводок"_w);
    table.Middle();
    table.Row({"", "Итого"_w, FormatAmount(total), ""});
    table.Bottom();
    return out + table.Text();
}

std::string DocumentAnswer(const BookData &books, const std::string &key)
{
    const auto group = books.FindGroup(key);
    if (group.empty())
        return Dos(NoOperationAnswer(key));
    const Operation &first = *group.front();
    std::string out = Line(Utf8ToWin(DocumentTitle(first)) + " № "_w + key);
    out += Line("от "_w + Date(first, books.year));
    out += Line("");
    out += Line("Операция: "_w + Readable(first.path));
    double total = 0;
    for (const auto &o : group) {
        std::string line = "  ";
        if (!o->debit.empty())
            line +=
                "Дт "_w + AccountName(books, o->debit) + "  Кт "_w + AccountName(books, o->credit);
        // With a debit account the first two fields are skipped; without one every field is
        // listed.
        for (std::size_t i = o->debit.empty() ? 0 : 2; i < o->fields.size(); ++i) {
            const CatalogItem *item = nullptr;
            // The last catalog entry with a matching code wins; with no match the raw field value
            // is shown.
            for (const auto &c : books.catalog)
                if (c.code == o->fields[i])
                    item = &c;
            line += "  " + (item ? item->title : o->fields[i]);
        }
        if (o->hasAmount)
            line += "  " + FormatAmount(o->amount);
        // Every member's amount is summed, but the total is printed only when the first member
        // carries an amount.
        total += o->amount;
        out += Line(line);
    }
    out += Line("");
    if (first.hasAmount)
        out += Line("Итого: "_w + FormatAmount(total));
    std::string comment;
    // A comment is appended unless it equals the text gathered so far: members with "A", "A", "B"
    // give "AB".
    for (const auto &o : group)
        if (comment != o->comment)
            comment += o->comment;
    for (std::size_t at; (at = comment.find("&D&A")) != std::string::npos;)
        comment.replace(at, 4, " ");
    if (!comment.empty())
        out += Line("Основание: "_w + comment);
    out += Line("Составил: "_w + first.op);
    return out;
}

std::string DeleteOperations(Books &books, const std::vector<std::string> &keys,
                             const std::string &requestId)
{
    return books.Write([&](BooksWriter &w) {
        // A repeated requestId returns the recorded answer, so a retried request does not delete
        // twice.
        if (!requestId.empty())
            if (std::string done = w.RecordedAnswer(requestId); !done.empty())
                return done;
        std::vector<std::string> unique;
        for (const auto &k : keys)
            if (std::find(unique.begin(), unique.end(), k) == unique.end())
                unique.push_back(k);
        // Every key is checked before anything is deleted, so one unknown key leaves all groups in
        // place.
        for (const auto &k : unique)
            if (w.data().FindGroup(k).empty())
                return NoOperationAnswer(k);
        std::size_t removed = 0;
        for (const auto &k : unique) {
            // The group's size is counted before DeleteGroup removes it.
            removed += w.data().FindGroup(k).size();
            w.DeleteGroup(k);
        }
        const std::string answer = "удалено операций: "_w + std::to_string(removed) + "\r\n";
        if (!requestId.empty())
            w.RecordAnswer(requestId, answer);
        return answer;
    });
}

} // namespace qdm::server
