/*
 * Builds reproducible made-up operations by writing them as editor lines and reading them back
 * through registration. Run keeps drawing a plan from the fixed table and a group size up to that
 * plan's maxGroup, and asks Unit for that many members. Unit fills the path's "{LIST}" answers,
 * writes one line per member through Line (wrapped in brace lines for a group), and registers them
 * as one of the first two users. Every random choice comes from one mt19937 in a fixed order, so
 * the same seed and the same books, catalog order included, give the same units.
 */
#include "server/DemoGenerator.h"

#include "core/Win1251.h"
#include "server/RegistrationText.h"
#include "server/WireText.h"

#include <cstdio>
#include <random>
#include <stdexcept>

namespace qdm::server {
namespace {

// One kind as the generator fills it. In `path` a "{LIST}" is answered
// with a code of that list; each field is "accounts a|b|c" (one of them) or
// "list NAME" (a code of the list).
struct KindPlan {
    const char *path;
    std::vector<const char *> fields;
    bool amount;
    // Run draws the member count as 1 + Pick(maxGroup), so 3 gives 1 to 3 members and 1 always
    // gives a single operation.
    int maxGroup; // members of a group at most; 1: never a group
};

// The table is a function-local static, built once on the first call; its strings are UTF-8 and
// are converted to Windows-1251 where they are used.
const std::vector<KindPlan> &Plans()
{
    static const std::vector<KindPlan> plans = {
        {"Касса·Приход наличных", {"50", "51|62|71"}, true, 1},
        {"Касса·Расход наличных", {"70|60|71", "50"}, true, 1},
        {"Касса··Подотчетное лицо [СОТР]·{СОТР}·Выдача под отчет", {"71", "50"}, true, 1},
        {"Касса··Подотчетное лицо [СОТР]·{СОТР}·Возврат подотчетных сумм", {"50", "71"}, true, 1},
        {"Банк·Поступление на расчетный счет", {"51", "62|80"}, true, 1},
        {"Банк·Оплата поставщику", {"60|60.1|60.2", "51"}, true, 1},
        {"Банк··Покупатель [КЛИЕНТ]·{КЛИЕНТ}·Оплата от покупателя", {"51", "62"}, true, 1},
        {"Склад··Склад получатель [СКЛАД]·{СКЛАД}·Поступление товара",
         {"41", "60|60.1|60.2", "list ТОВАР"},
         true,
         3},
        {"Склад··Склад получатель [СКЛАД]·{СКЛАД}·Перемещение товара",
         {"list ТОВАР", "list СКЛАД"},
         false,
         2},
        {"Склад·Списание материалов", {"26", "10"}, true, 1},
        {"Зарплата·Начисление зарплаты", {"26", "70"}, true, 1},
        {"Зарплата··Сотрудник [СОТР]·{СОТР}·Премия сотруднику", {"26", "70"}, true, 1},
        {"Прочие·Заметка", {}, false, 1},
    };
    return plans;
}

// The two empty entries make a blank comment the likeliest pick: Pick(8) lands on index 0 or 1 two
// times in eight.
const char *const kComments[] = {
    "", "", "по счету", "аванс", "оплата по договору", "накладная", "за текущий месяц", "возврат"};

class Generator {
public:
    Generator(const BookData &books, unsigned seed) : m_books(books), m_rng(seed) {}

    // The last unit is cut to what is still owed: with count 5, made 4 and maxGroup 3, members is
    // min(1, 1 + Pick(3)) = 1. `made` adds what registration returned for the unit.
    std::vector<std::vector<Operation>> Run(int count)
    {
        std::vector<std::vector<Operation>> units;
        int made = 0;
        while (made < count) {
            const KindPlan &plan = Plans()[Pick(Plans().size())];
            const int members = std::min(
                count - made, 1 + static_cast<int>(Pick(static_cast<std::size_t>(plan.maxGroup))));
            auto unit = Unit(plan, members);
            made += static_cast<int>(unit.size());
            units.push_back(std::move(unit));
        }
        return units;
    }

private:
    // Returns a value in [0, n); n = 0 gives 0 rather than dividing by zero.
    std::size_t Pick(std::size_t n) { return n ? m_rng() % n : 0; }

    // Alternatives such as "51|62|71" are split at "|" and one is drawn.
    std::string Choose(const std::string &alternatives)
    {
        const auto options = SplitAll(alternatives, "|");
        return options[Pick(options.size())];
    }

    // Looks up the items whose kind is this list name in catalog order and throws when there are
    // none, so a plan that names a list the books lack fails at once.
    std::string Code(const std::string &list)
    {
        std::vector<const CatalogItem *> items;
        for (const auto &c : m_books.catalog)
            if (c.kind == list)
                items.push_back(&c);
        if (items.empty())
            throw std::runtime_error("the demo books lack the list " + WinToUtf8(list));
        return items[Pick(items.size())]->code;
    }

    // The path with its "{LIST}" answers filled in.
    std::string Path(const char *pathUtf8)
    {
        // Conversion comes first so that the list names inside braces compare with the catalog's
        // Windows-1251 kinds.
        std::string path = Utf8ToWin(pathUtf8);
        // Each pass replaces the first "{...}", braces included, with a drawn code;
        // "...·{СОТР}·Выдача под отчет" becomes "...·<code of СОТР>·Выдача под отчет".
        for (std::size_t at; (at = path.find('{')) != std::string::npos;) {
            const std::size_t end = path.find('}', at);
            path.replace(at, end - at + 1, Code(path.substr(at + 1, end - at - 1)));
        }
        return path;
    }

    std::string Line(const KindPlan &plan, const std::string &path, const std::string &date)
    {
        std::string amount;
        if (plan.amount) {
            char buf[32];
            // Pick(9000000) gives 0 to 8999999 hundredths, so amounts run from 100.00 to 90099.99.
            std::snprintf(buf, sizeof buf, "%.2f",
                          100.0 + static_cast<double>(Pick(9000000)) / 100);
            amount = buf;
        }
        // The date already ends with a blank, so a kind without amount gets two blanks before the
        // dot.
        std::string line = "O PD=0 " + date + " " + amount + " " + kDot + path;
        for (const char *f : plan.fields) {
            const std::string source = Utf8ToWin(f);
            // rfind(prefix, 0) == 0 tests for a "list " prefix; substr(5) is the list name.
            const std::string value =
                source.rfind("list ", 0) == 0 ? Code(source.substr(5)) : Choose(source);
            line += kDot + "\x7F" + value;
        }
        // The three dots before the comment and the closing dot match the layout the journal
        // writes for an operation line.
        return line + kDot + kDot + kDot + Utf8ToWin(kComments[Pick(std::size(kComments))]) + kDot;
    }

    std::vector<Operation> Unit(const KindPlan &plan, int members)
    {
        // Months 1 to 10 and days 1 to 28, so every drawn date exists in every month.
        const int month = 1 + static_cast<int>(Pick(10));
        const int day = 1 + static_cast<int>(Pick(28));
        const std::string date = "DC=" + std::to_string(day) + " MC=" + std::to_string(month) + " ";
        const std::string path = Path(plan.path);
        std::vector<std::string> lines;
        // A group is wrapped as the journal shows it: an opening "{" line with the member count as
        // its amount word and a closing "}" line with 0.00.
        if (members > 1)
            lines.push_back("O PD=0 " + date + std::to_string(members) + " " + kDot + "{" + kDot +
                            kDot + kDot + kDot);
        for (int i = 0; i < members; ++i)
            lines.push_back(Line(plan, path, date));
        if (members > 1)
            lines.push_back("O PD=0 " + date + "0.00 " + kDot + "}" + kDot + kDot + kDot + kDot);
        const std::string user = m_books.users[Pick(2)].name;
        std::vector<std::vector<Operation>> units;
        // Registration must accept the lines and return exactly one unit; anything else throws, so
        // a plan that does not fit the books' kind tree stops the generator.
        const std::string error = ReadRegistration(m_books, lines, user, &units);
        if (!error.empty() || units.size() != 1)
            throw std::runtime_error("generated operation refused: " + WinToUtf8(error));
        char stamp[16];
        // The stamp is day, month, hour 8 to 17, minute and second, two digits each: day 5, month
        // 3, 9:07:42 gives "0503090742", ten characters within the 16-byte buffer.
        std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d", day, month,
                      8 + static_cast<int>(Pick(10)), static_cast<int>(Pick(60)),
                      static_cast<int>(Pick(60)));
        // Every member of a group carries the same stamp.
        for (auto &o : units[0])
            o.stamp = stamp;
        return std::move(units[0]);
    }

    const BookData &m_books;
    std::mt19937 m_rng;
};

} // namespace

std::vector<std::vector<Operation>> GenerateOperations(const BookData &books, int count,
                                                       unsigned seed)
{
    return Generator(books, seed).Run(count);
}

} // namespace qdm::server
