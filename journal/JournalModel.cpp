/*
 * Adapts JournalRows to a Qt table model. data() dispatches by role, taking display text from
 * Display, colours from Colour, and the traditional block's parts from ShownOperationText and
 * OperatorLine. Every text is turned into a QString by Q. SetRows resets the whole model, while
 * SetLook and SetSummary emit only the change signals for the cells or headings they affect, so
 * the view redraws those without a reset.
 */
#include "journal/JournalModel.h"

#include "core/TextHelpers.h"
#include "core/Win1251.h"
#include "journal/OperationLine.h"

namespace qdm {

namespace {

constexpr int kImageBelowPosition = 7; // "-1": before the day's operations
constexpr int kImageAbovePosition = 8; // "1": after them

QString Q(const std::string &s)
{
    return WinToQString(s);
}

// The operation text as the journal shows it: the fields apart by blanks,
// without the field mark, which has no picture of its own (fonts that have
// a glyph for it draw a box).
std::string ShownOperationText(std::string_view Text)
{
    std::string shown = ReplaceChar(kDot, ' ', std::string(Text));
    std::erase(shown, kFieldMark);
    return shown;
}

// "operator stamp key": the third line of the traditional look's block.
std::string OperatorLine(const JournalRow &r)
{
    std::string line(r.Operator());
    line += ' ';
    line += r.TimeStamp();
    line += ' ';
    line += r.Key();
    return line;
}

} // namespace

JournalModel::JournalModel(QObject *parent) : QAbstractTableModel(parent)
{
}

void JournalModel::SetRows(JournalRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void JournalModel::SetLook(JournalLook look)
{
    // An unchanged look emits nothing.
    if (look == m_look)
        return;
    m_look = look;
    // Only column kJournalBlock depends on the look, since Display returns an empty string for it
    // outside the traditional look; an empty model has no index range to report.
    if (!m_rows.empty())
        emit dataChanged(index(0, kJournalBlock), index(m_rows.size() - 1, kJournalBlock));
}

void JournalModel::SetSummary(const std::string &summary)
{
    m_summary = summary;
    // The block and text columns both show the summary, so the range from kJournalBlock to
    // kJournalText is announced; once the summary is empty their heading is JournalHeading's
    // again.
    emit headerDataChanged(Qt::Horizontal, kJournalBlock, kJournalText);
}

int JournalModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : m_rows.size();
}

int JournalModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kJournalColumnCount;
}

Qt::ItemFlags JournalModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // The summary is longer than its column: it starts at the left edge and
    // is cut only at the right.
    if (role == Qt::TextAlignmentRole && (section == kJournalBlock || section == kJournalText) &&
        !m_summary.empty())
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    // Apart from the summary's alignment, only the display role gets heading data.
    if (role != Qt::DisplayRole)
        return {};
    if ((section == kJournalBlock || section == kJournalText) && !m_summary.empty())
        return Q(m_summary);
    return Q(JournalHeading(section));
}

QVariant JournalModel::data(const QModelIndex &index, int role) const
{
    // An index beyond the rows gives an empty QVariant instead of reading past m_rows.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int row = index.row();
    const int column = index.column();
    const JournalRow &r = m_rows[row];
    switch (role) {
    case Qt::DisplayRole:
        return Display(row, column);
    case Qt::TextAlignmentRole:
        // Only the amount column is right aligned; every cell is top aligned.
        if (column == kJournalAmount)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignTop));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignTop));
    case ShownTextRole:
        if (column == kJournalBlock || column == kJournalText)
            return Q(ShownOperationText(r.OperationText()));
        return {};
    case CommentBlockRole:
        return column == kJournalBlock ? Q(std::string(r.Comment())) : QVariant();
    case OperatorLineRole:
        if (column == kJournalBlock)
            return Q(OperatorLine(r));
        return {};
    case ImageIndexRole:
        if (column != kJournalPosition)
            return {};
        // Any position text other than exactly "-1" or "1", including an empty one, gives -1.
        return r.PositionText() == "-1"  ? kImageBelowPosition
               : r.PositionText() == "1" ? kImageAbovePosition
                                         : -1;
    case TextColourRole:
        return Colour(column, false);
    case SelectedTextColourRole:
        return Colour(column, true);
    case SelectedFillRole:
        // The same fill for every column.
        return JournalColours::kSelectedFill;
    default:
        return {};
    }
}

QVariant JournalModel::Display(int row, int column) const
{
    if (column == kJournalBlock) {
        // The traditional look's block, as plain text for views without the
        // journal's delegate.
        if (m_look != JournalLook::Traditional)
            return QString();
        const JournalRow &r = m_rows[row];
        // Three lines joined by "\n": the shown operation text, the comment and the operator line.
        return Q(ShownOperationText(r.OperationText()) + "\n" + std::string(r.Comment()) + "\n" +
                 OperatorLine(r));
    }
    return Q(m_rows.Cell(row, column));
}

QVariant JournalModel::Colour(int column, bool selected) const
{
    // Columns not listed give an invalid QVariant, which for the colour roles means the grid's own
    // colour.
    switch (column) {
    case kJournalAmount:
    case kJournalOperator:
    case kJournalTimeStamp:
    case kJournalKey:
        return selected ? JournalColours::kAmountSelected : JournalColours::kAmount;
    case kJournalComment:
        return selected ? JournalColours::kCommentSelected : JournalColours::kComment;
    case kJournalBlock:
        return selected ? JournalColours::kOperationTextSelected : JournalColours::kOperationText;
    default:
        return {};
    }
}

} // namespace qdm
