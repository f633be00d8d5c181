/*
 * Turns a built start list into rows of a Qt table: Show lays out one item per passage, plus one
 * after each passage that has a break. When that layout matches the previous call on the same
 * list, it only asks the view to repaint; otherwise it resets the model and emits LayoutReplaced
 * so the view can set its spans again. Cell texts are made by Texts the first time a row is asked
 * for and cached until the next Show. data derives alignment, colour, font and background from
 * whether the row is a break and whether a gap cell is flagged.
 */
#include "ui/startlist_model.h"

#include "startlist/startlist_cells.h"

namespace {

// Builds the QString from the view's bytes and explicit size, so the text needs no terminating
// null.
QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TStartListModel::TStartListModel(QFont font, QObject* parent)
    : QAbstractTableModel(parent), CellFont(std::move(font)) {}

void TStartListModel::Show(const TStartList& list, char decimal) {
    // Example: passages whose BreakAfter values are 0, 5 and 0 give the items {0, passage}, {1,
    // passage}, {1, break}, {2, passage}: four table rows.
    std::vector<TItem> items;
    items.reserve(list.Rows.size() + list.Settings.Breaks.size());
    for (std::size_t i = 0; i < list.Rows.size(); ++i) {
        const auto row = static_cast<int32_t>(i);
        items.push_back({row, false});
        if (list.Rows[i].BreakAfter > 0) items.push_back({row, true});
    }
    // A different list object always resets the model, even if its items are equal.
    const bool sameLayout = List == &list && items == Items;
    List = &list;
    Decimal = decimal;
    // Cleared in both cases: times, gaps or the decimal separator may change while the layout
    // stays the same.
    Cache.assign(items.size(), std::nullopt);
    if (sameLayout) {
        // New texts in the same rows: the view keeps its place and only repaints.
        if (!Items.empty())
            emit dataChanged(index(0, 0), index(static_cast<int>(Items.size()) - 1,
                                                static_cast<int>(StartListColumnCount) - 1));
        return;
    }
    // The items are swapped between begin and end of the reset so the view never sees a row count
    // that disagrees with Items; LayoutReplaced follows so that spans are set on the new rows.
    beginResetModel();
    Items = std::move(items);
    endResetModel();
    emit LayoutReplaced();
}

// Out-of-range rows answer false rather than reading past Items.
bool TStartListModel::IsBreakRow(int row) const {
    return row >= 0 && row < static_cast<int>(Items.size()) &&
           Items[static_cast<std::size_t>(row)].Break;
}

int TStartListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Items.size());
}

int TStartListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(StartListColumnCount);
}

// The row must lie within Items, which data checks before calling; only the first call per row
// builds its cells.
const TStartListModel::TTexts& TStartListModel::Texts(int row) const {
    std::optional<TTexts>& cached = Cache[static_cast<std::size_t>(row)];
    if (!cached) {
        const TItem& item = Items[static_cast<std::size_t>(row)];
        const TStartRow& r = List->Rows[static_cast<std::size_t>(item.Row)];
        // As the documents write them: a gap "22 min 45" never reads as the time 22:45.
        const TStartCells cells = item.Break ? StartBreakCells(*List, r, TCellForm::Full)
                                             : StartRowCells(*List, r, TCellForm::Full, Decimal);
        TTexts texts;
        for (std::size_t col = 0; col < StartListColumnCount; ++col)
            texts[col] = Utf8(cells[col]);
        // The break's text goes at the start of its span, as the documents write it across.
        if (item.Break) std::swap(texts[BreakSpanStart], texts[BreakTextColumn]);
        cached = std::move(texts);
    }
    return *cached;
}

// Break rows and every column other than the two gap columns are never flagged.
bool TStartListModel::Flagged(int row, int column) const {
    const TItem& item = Items[static_cast<std::size_t>(row)];
    if (item.Break) return false;
    const TStartRow& r = List->Rows[static_cast<std::size_t>(item.Row)];
    return (column == static_cast<int>(RiderGapColumn) && r.JkBelow) ||
           (column == static_cast<int>(HorseGapColumn) && r.CvBelow);
}

QVariant TStartListModel::data(const QModelIndex& index, int role) const {
    // rowCount and columnCount with the default parent give the top-level size, so any index
    // outside the table yields an empty value.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const int row = index.row();
    const int column = index.column();
    const bool isBreak = Items[static_cast<std::size_t>(row)].Break;
    switch (role) {
    case Qt::DisplayRole:
        return Texts(row)[static_cast<std::size_t>(column)];
    case Qt::TextAlignmentRole: {
        // In a break row, the cells from BreakSpanStart on form one span holding the break's text,
        // so they align left even under a number column.
        const bool number = StartListNumberColumns[static_cast<std::size_t>(column)] &&
                            !(isBreak && column >= BreakSpanStart);
        return static_cast<int>(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    case Qt::ForegroundRole:
        if (Flagged(row, column)) return QColor(ShortGapColour);
        return {};
    case Qt::FontRole:
        // Flagged cells show bold and upright, break rows italic and not bold; Flagged is false
        // for breaks, so no cell is both.
        if (Flagged(row, column) || isBreak) {
            QFont font = CellFont;
            font.setBold(!isBreak);
            font.setItalic(isBreak);
            return font;
        }
        return {};
    case Qt::BackgroundRole:
        if (isBreak) return QColor(BreakRowColour);
        return {};
    default:
        return {};
    }
}

QVariant TStartListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const auto col = static_cast<std::size_t>(section);
    // The header titles come from the same column list that sizes TTexts.
    if (role == Qt::DisplayRole) return Utf8(StartListColumns[col]);
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(Qt::AlignVCenter | Qt::TextWordWrap |
                                (StartListNumberColumns[col] ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

// The meta-object code of the header, compiled with this file rather than apart.
#include "moc_startlist_model.cpp"
