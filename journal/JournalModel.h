// The journal rows as a Qt item model, for the journal's QTableView.
//
// The window layer sets the rows after each load (`SetRows`), hides column
// 10 (the operation line), sets the look from the options and the summary
// of the current row as the heading of columns 4 and 5 (`SetSummary`). Its
// delegate draws from the roles below: the position image of column 1, the
// three blocks of column 4 in the traditional look, and the colours (as
// 0xRRGGBB; the model has no Qt Gui types). Row heights come from the
// delegate's size hint for the rows the view asks about, never from a pass
// over all rows.
//
// data() picks a text and converts it; a row's line is read into its cells
// when the first of them is asked for (journal/JournalRows.h), so a load
// reads only the rows that are drawn.
#pragma once

#include "core/ColorRef.h"
#include "journal/JournalRows.h"

#include <QAbstractTableModel>

namespace qdm {

enum class JournalLook {
    Traditional, // column 4 shows operation, comment and operator line one below the other
    Table,       // columns 5 to 9 show them side by side
};

class JournalModel : public QAbstractTableModel {
public:
    enum Role {
        // Column 5's text with every "·" shown as a blank (columns 4 and 5).
        ShownTextRole = Qt::UserRole + 1,
        CommentBlockRole, // column 4: the comment block
        OperatorLineRole, // column 4: operator, stamp and key
        ImageIndexRole,   // column 1: 7 for "-1", 8 for "1", -1 for none
        TextColourRole,   // 0xRRGGBB of the text; invalid for the grid's own
        SelectedTextColourRole,
        SelectedFillRole, // 0xRRGGBB of a selected row's cell
    };

    explicit JournalModel(QObject *parent = nullptr);

    void SetRows(JournalRows rows);
    const JournalRows &Rows() const { return m_rows; }
    void SetLook(JournalLook look);
    JournalLook Look() const { return m_look; }
    // The heading of columns 4 and 5; '' restores "Хоз. операция".
    void SetSummary(const std::string &summary);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QVariant Display(int row, int column) const;
    QVariant Colour(int column, bool selected) const;

    JournalRows m_rows;
    JournalLook m_look = JournalLook::Traditional;
    std::string m_summary;
};

// The colours of the journal's texts and of a selected row, as 0xRRGGBB.
struct JournalColours {
    static constexpr std::uint32_t kSelectedFill = RgbHexOf(kColorNavy);
    static constexpr std::uint32_t kAmount = RgbHexOf(kColorGreen);
    static constexpr std::uint32_t kAmountSelected = RgbHexOf(kColorMoneyGreen);
    static constexpr std::uint32_t kOperationText = RgbHexOf(kColorBlack);
    static constexpr std::uint32_t kOperationTextSelected = RgbHexOf(kColorWhite);
    static constexpr std::uint32_t kComment = RgbHexOf(kColorRed);
    static constexpr std::uint32_t kCommentSelected = RgbHexOf(kColorSkyBlue);
    static constexpr std::uint32_t kDateFill = RgbHexOf(kColorWhite);
};

} // namespace qdm
