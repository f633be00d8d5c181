// The window with the worked order loaded and shown, for the hand edits and their history; its
// controls found by name, as a user finds them by sight.
#pragma once

#include "tests/ui_fixture.h"
#include "ui/pass_list_box.h"

#include <QAction>
#include <QLabel>
#include <QSpinBox>

class EditsTest : public FormTest {
  protected:
    void SetUp() override;

    template <typename T> T* Child(const char* name) const {
        T* child = Form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    [[nodiscard]] QAction* Action(const char* name) const { return Child<QAction>(name); }

    [[nodiscard]] QPoint LineCentre(int row) const;
    // A click on a line of the passage list, which chooses it.
    void Choose(int row);
    // A key pressed in the passage list.
    void KeyInList(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Presses the left button on line `from` and moves the pointer to `to` (viewport
    // coordinates) in two moves; Drop releases it there.
    void Drag(int from, QPoint to);
    void Drop(QPoint at);

    // The order as "rider bib/horse bib", with "!" after a pinned passage.
    [[nodiscard]] std::vector<QString> Order() const;
    // The passage list, the figures and the rider and horse lists (in a load's style, or the
    // generator's) show the competition as it stands, each pinned line with its mark.
    void ExpectShown(bool loadedLines = true) const;
    // The names in the boxes under the lists.
    [[nodiscard]] std::pair<QString, QString> Boxes() const;

    TPassListBox* lstPass = nullptr;
    QListWidget* lstJks = nullptr;
    QListWidget* lstCvs = nullptr;
    QLabel* lblCost = nullptr;
    QLabel* lblPhase = nullptr;
    QSpinBox* sedDeep = nullptr;
};
