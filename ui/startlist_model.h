// The start list as the page "Départs" shows it: one table row per passage and one per break,
// with the cells of the documents (startlist/startlist_cells.h).
#pragma once

#include "engine/schedule/startlist.h"
#include "engine/schedule/startlist_texts.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// A gap below its threshold: amber, readable on the table's dark greys (contrast above 7).
inline constexpr const char* ShortGapColour = "#FFB347";
// The row of a break, a little apart from the passages'.
inline constexpr const char* BreakRowColour = "#3B4350";

class TStartListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // `font` is the view's: flagged gaps show it bold, breaks italic.
    explicit TStartListModel(QFont font, QObject* parent = nullptr);

    // Shows `list`, which the caller keeps alive and unchanged until the next call; gaps with
    // `decimal` as decimal separator. Only the rows drawn are turned into texts, when drawn.
    void Show(const TStartList& list, char decimal);
    // The table row of the break after a passage, as a span from BreakSpanStart to the end.
    [[nodiscard]] bool IsBreakRow(int row) const;
    static constexpr int BreakSpanStart = 2;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

  signals:
    // The rows were replaced by others of another layout (the breaks or the count changed): the
    // view sets its spans again.
    void LayoutReplaced();

  private:
    // One table row: a passage (List->Rows[Row]), or the break after it.
    struct TItem {
        int32_t Row = 0;
        bool Break = false;
        friend bool operator==(const TItem&, const TItem&) = default;
    };
    using TTexts = std::array<QString, StartListColumns.size()>;

    [[nodiscard]] const TTexts& Texts(int row) const;
    [[nodiscard]] bool Flagged(int row, int column) const;

    QFont CellFont;
    const TStartList* List = nullptr;
    char Decimal = '.';
    std::vector<TItem> Items;
    mutable std::vector<std::optional<TTexts>> Cache;
};
