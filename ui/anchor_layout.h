// Places widgets at fixed rectangles of a design size and moves or stretches each one with
// the edges it is anchored to, so that a panel keeps its look as the window grows.
#pragma once

#include <QLayout>
#include <QRect>
#include <vector>

enum TAnchor : int {
    AnchorLeft = 1,
    AnchorTop = 2,
    AnchorRight = 4,
    AnchorBottom = 8,
    // As wide as its contents need, never narrower than drawn: a caption is never cut.
    AutoWidth = 16,
};

class TAnchorLayout : public QLayout {
  public:
    TAnchorLayout(QSize designSize, QWidget* parent);
    ~TAnchorLayout() override;

    void addWidget(QWidget* w, const QRect& designRect, int anchors);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

  private:
    struct TEntry {
        QLayoutItem* Item;
        QRect Design;
        int Anchors;
    };
    QSize Design;
    std::vector<TEntry> Entries;
};
