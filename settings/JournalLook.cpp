#include "settings/JournalLook.h"

#include "core/ExeDir.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"

#include <initializer_list>
#include <utility>

namespace qdm {

namespace {

// Sets the columns of a look from Section. Each column's default is the
// width of its sample, its fixed number, or the rest of the grid after the
// columns already set (-1).
class ColumnReader {
public:
    ColumnReader(const char *Section, int GridWidth, const SampleWidth &Width)
        : m_ini(QdmIniPath()), m_section(Section), m_gridWidth(GridWidth), m_width(Width)
    {
    }
    void Set(JournalColumnWidths &W, int Column, const keys::JournalColumnKey &Key)
    {
        int fallback = Key.Pixels;
        if (*Key.Sample)
            fallback = m_width(Key.Sample);
        else if (Key.Pixels < 0)
            fallback = Rest(W);
        W.Widths[static_cast<std::size_t>(Column)] = Read(Key, fallback);
    }
    int Read(const keys::JournalColumnKey &Key, int Fallback) const
    {
        return m_ini.ReadInteger(m_section, Key.Key, Fallback);
    }
    void Named(std::initializer_list<int> Columns) { m_named = Columns; }
    int Rest(const JournalColumnWidths &W) const
    {
        int rest = m_gridWidth;
        for (int c : m_named)
            rest -= W.Widths[static_cast<std::size_t>(c)];
        return rest;
    }

private:
    TIniFile m_ini;
    const char *m_section;
    int m_gridWidth;
    const SampleWidth &m_width;
    std::vector<int> m_named;
};

} // namespace

bool SaveJournalView(bool Traditional, bool Table)
{
    TIniFile ini(QdmIniPath());
    const bool ok = ini.WriteBool(keys::JournalTraditional.Section, keys::JournalTraditional.Key,
                                  Traditional) &&
                    ini.WriteBool(keys::JournalTable.Section, keys::JournalTable.Key, Table);
    ini.UpdateFile();
    return ok;
}

JournalColumnWidths TraditionalColumnWidths(int GridWidth, const SampleWidth &Width)
{
    JournalColumnWidths w;
    ColumnReader r(keys::TraditionalViewSection, GridWidth, Width);
    r.Set(w, 1, keys::JcAdjust);
    r.Set(w, 0, keys::JcOper);
    r.Set(w, 2, keys::JcDate);
    r.Set(w, 3, keys::JcSum);
    r.Named({0, 1, 2, 3});
    r.Set(w, 4, keys::JcTraditional);
    w.GridLineWidth = 0;
    return w;
}

JournalColumnWidths TableColumnWidths(int GridWidth, const SampleWidth &Width)
{
    JournalColumnWidths w;
    w.GridLineWidth = 1;
    ColumnReader r(keys::TableViewSection, GridWidth, Width);
    r.Set(w, 1, keys::JcAdjust);
    r.Set(w, 0, keys::JcOper);
    r.Set(w, 2, keys::JcDate);
    r.Set(w, 3, keys::JcSum);
    r.Set(w, 7, keys::JcStamp1);
    r.Set(w, 8, keys::JcStamp2);
    r.Set(w, 9, keys::JcStamp3);
    r.Named({0, 1, 2, 3, 7, 8, 9});
    const int rest = r.Rest(w);
    w.Widths[5] = r.Read(keys::JcText, rest * 3 / 4);
    w.Widths[6] = r.Read(keys::JcComment, rest / 4);
    return w;
}

} // namespace qdm
