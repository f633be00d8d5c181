/*
 * A QLayout that keeps, for each item, its rectangle in design coordinates and its anchor flags.
 * setGeometry takes the difference between the given rectangle and the design size and applies it
 * to each item according to its anchors. The layout asks for the design size and accepts any size
 * down to zero.
 */
#include "ui/anchor_layout.h"

#include <QWidgetItem>

#include <algorithm>

TAnchorLayout::TAnchorLayout(QSize designSize, QWidget* parent)
    : QLayout(parent), Design(designSize) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items and deletes them here. takeAt removes an item from Entries and hands
// it to the caller.
TAnchorLayout::~TAnchorLayout() {
    for (auto& e : Entries)
        delete e.Item;
}

void TAnchorLayout::addWidget(QWidget* w, const QRect& designRect, int anchors) {
    addChildWidget(w);
    Entries.push_back({new QWidgetItem(w), designRect, anchors});
    invalidate();
}

void TAnchorLayout::addItem(QLayoutItem* item) {
    // Items added through addItem keep their current geometry as their design rectangle and are
    // pinned top-left. No invalidate is done here.
    Entries.push_back({item, item->geometry(), AnchorLeft | AnchorTop});
}

QLayoutItem* TAnchorLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? Entries[static_cast<std::size_t>(index)].Item : nullptr;
}

QLayoutItem* TAnchorLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = Entries[static_cast<std::size_t>(index)].Item;
    Entries.erase(Entries.begin() + index);
    return item;
}

int TAnchorLayout::count() const {
    return static_cast<int>(Entries.size());
}

QSize TAnchorLayout::sizeHint() const {
    return Design;
}

QSize TAnchorLayout::minimumSize() const {
    return {0, 0};
}

void TAnchorLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // With a 400x300 design given 500x280, dx is 100 and dy is -20. An item anchored left and
    // right grows 100 wider, and an item anchored to the bottom only moves up 20.
    const int dx = rect.width() - Design.width();
    const int dy = rect.height() - Design.height();
    for (const auto& e : Entries) {
        QRect r = e.Design;
        // The width is taken from the contents first, so a stretched caption grows from its
        // content width.
        if (e.Anchors & AutoWidth) r.setWidth(std::max(r.width(), e.Item->sizeHint().width()));
        // Anchored to both edges: stretch; to the far edge only: follow it.
        if ((e.Anchors & AnchorRight) && (e.Anchors & AnchorLeft))
            r.setWidth(r.width() + dx);
        else if (e.Anchors & AnchorRight)
            r.translate(dx, 0);
        if ((e.Anchors & AnchorBottom) && (e.Anchors & AnchorTop))
            r.setHeight(r.height() + dy);
        else if (e.Anchors & AnchorBottom)
            r.translate(0, dy);
        e.Item->setGeometry(r.translated(rect.topLeft()));
    }
}
