/*
 * Works out the journal's column widths for both looks from a profile section, falling back to a
 * measured sample text or a fixed pixel count. The traditional look shows one block column beside
 * four fixed ones and hides the rest. The table look hides the block and splits the width left
 * after the fixed and stamp columns between text and comment, 3 to 1. FittedTextColumnWidth
 * recomputes the text column from the widths currently shown.
 */
#include "journal/JournalColumnLayout.h"

#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"

#include <algorithm>

namespace qdm {

namespace {

class LookWidths {
public:
    LookWidths(const char *section, const ProfileFile &ini, const TextMeasure &measure)
        : m_section(section), m_ini(ini), m_measure(measure)
    {
    }

    // The stored width of Key, else its sample's width or its fixed number.
    int Read(const keys::JournalColumnKey &key) const
    {
        // An empty sample string falls back to the key's fixed Pixels.
        const int fallback = *key.Sample ? m_measure(key.Sample) : key.Pixels;
        return m_ini.ReadInteger(m_section, key.Key, fallback);
    }
    // The stored width of Key, else Rest.
    int ReadOr(const keys::JournalColumnKey &key, int rest) const
    {
        return m_ini.ReadInteger(m_section, key.Key, rest);
    }

private:
    const char *m_section;
    const ProfileFile &m_ini;
    const TextMeasure &m_measure;
};

int Sum(const JournalColumnWidths &w, std::initializer_list<int> columns)
{
    int sum = 0;
    for (int c : columns)
        sum += w[static_cast<size_t>(c)].value_or(0);
    return sum;
}

} // namespace

JournalColumnWidths JournalViewWidths(JournalLook Look, int GridWidth, const ProfileFile &Ini,
                                      const TextMeasure &Measure)
{
    const bool table = Look == JournalLook::Table;
    const LookWidths read(table ? keys::TableViewSection : keys::TraditionalViewSection, Ini,
                          Measure);
    JournalColumnWidths w;
    w[kJournalPosition] = read.Read(keys::JcAdjust);
    w[kJournalNumber] = read.Read(keys::JcOper);
    w[kJournalDate] = read.Read(keys::JcDate);
    w[kJournalAmount] = read.Read(keys::JcSum);
    const int fixed = Sum(w, {kJournalNumber, kJournalPosition, kJournalDate, kJournalAmount});
    if (!table) {
        // The block takes what the four fixed columns leave; every column numbered from
        // kJournalText to kJournalKey gets 0.
        w[kJournalBlock] = read.ReadOr(keys::JcTraditional, GridWidth - fixed);
        for (int c = kJournalText; c <= kJournalKey; ++c)
            w[static_cast<size_t>(c)] = 0;
        return w;
    }
    w[kJournalBlock] = 0;
    w[kJournalOperator] = read.Read(keys::JcStamp1);
    w[kJournalTimeStamp] = read.Read(keys::JcStamp2);
    w[kJournalKey] = read.Read(keys::JcStamp3);
    const int rest = GridWidth - fixed - Sum(w, {kJournalOperator, kJournalTimeStamp, kJournalKey});
    // Example: grid 1000, fixed 300, stamps 100 leave 600: text 450, comment 150; a narrow grid
    // can make these negative.
    w[kJournalText] = read.ReadOr(keys::JcText, rest * 3 / 4);
    w[kJournalComment] = read.ReadOr(keys::JcComment, rest / 4);
    return w;
}

int FittedTextColumnWidth(JournalLook Look, int GridWidth,
                          const std::array<int, kJournalShownColumns> &Current)
{
    static constexpr int kTraditionalOthers[] = {kJournalNumber, kJournalPosition, kJournalDate,
                                                 kJournalAmount};
    static constexpr int kTableOthers[] = {kJournalNumber,    kJournalPosition, kJournalDate,
                                           kJournalAmount,    kJournalComment,  kJournalOperator,
                                           kJournalTimeStamp, kJournalKey};
    int used = 0;
    if (Look == JournalLook::Traditional)
        for (int c : kTraditionalOthers)
            used += Current[static_cast<size_t>(c)];
    else
        for (int c : kTableOthers)
            used += Current[static_cast<size_t>(c)];
    // Traditional sums four columns, table eight; the block is in neither. Example: grid 800, used
    // 700 gives 70, raised to kMinTextColumnWidth when that is larger.
    return std::max(kMinTextColumnWidth, GridWidth - used - 30);
}

} // namespace qdm
