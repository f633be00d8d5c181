#include "ui_fixture.h"

#include <QLabel>
#include <QSpinBox>
#include <QToolTip>

using Rows = std::vector<int>;

namespace {

QPoint LineCentre(const QListWidget* list, int row) {
    return list->visualItemRect(list->item(row)).center();
}

void ClickLine(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, LineCentre(list, row));
}

void Hover(QListWidget* list, QPoint pos) {
    QTest::mouseMove(list->viewport(), pos);
}

} // namespace

class ListsTest : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        Load(WorkedFile);
        Show();
        // Qt sends no move to where the pointer already is, as it may be after another test.
        QTest::mouseMove(Form.get(), QPoint(1, 1));
    }
};

TEST_F(ListsTest, ChoosingARiderThenAHorseHighlightsTheirPassages) {
    ClickLine(Form->lstJks, 0);
    EXPECT_EQ(SelectedRows(Form->lstPass), (Rows{0, 1, 4}));
    EXPECT_NE(Form->lstPass->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(Form->lblJkName->text(), "Alice");
    EXPECT_EQ(Form->lblJk_no->text(), "1") << "the line number, not the bib number 10";
    EXPECT_EQ(Form->lblCvName->text(), "---");

    ClickLine(Form->lstCvs, 1);
    EXPECT_EQ(SelectedRows(Form->lstPass), (Rows{1, 5}));
    EXPECT_EQ(Form->lblCvName->text(), QStringLiteral("Yéti"));
    EXPECT_EQ(Form->lblCv_no->text(), "2");
    EXPECT_EQ(Form->lblJkName->text(), "Alice") << "the rider stays shown";
    EXPECT_EQ(Form->lblJk_no->text(), "1");
}

TEST_F(ListsTest, ChoosingAPassageSelectsItsRiderAndHorseOnly) {
    ClickLine(Form->lstJks, 0); // several passages highlighted first
    ClickLine(Form->lstPass, 3);
    EXPECT_EQ(Form->lstPass->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(SelectedRows(Form->lstPass), Rows{3});
    EXPECT_EQ(Form->lstJks->currentRow(), 2);
    EXPECT_EQ(Form->lstCvs->currentRow(), 2);
    EXPECT_EQ(SelectedRows(Form->lstJks), Rows{2});
    EXPECT_EQ(SelectedRows(Form->lstCvs), Rows{2});
    EXPECT_EQ(Form->lblJkName->text(), QStringLiteral("Chloé"));
    EXPECT_EQ(Form->lblJk_no->text(), "3");
    EXPECT_EQ(Form->lblCvName->text(), "Zorro");
    EXPECT_EQ(Form->lblCv_no->text(), "3");
    EXPECT_EQ(Form->lstJks->Tag, 0);
    EXPECT_EQ(Form->lstPass->Tag, 0);

    // A passage of the same rider on another horse moves only the horse.
    ClickLine(Form->lstPass, 2);
    EXPECT_EQ(SelectedRows(Form->lstPass), Rows{2});
    EXPECT_EQ(Form->lblJkName->text(), "Bruno");
    EXPECT_EQ(Form->lblCvName->text(), "Xanthos");
}

TEST_F(ListsTest, TheCostliestPassageAfterOptimisingIsShownAsIfClicked) {
    Form->actOptim->trigger();
    EXPECT_EQ(Form->lstPass->currentRow(), 2);
    EXPECT_EQ(SelectedRows(Form->lstPass), Rows{2});
    EXPECT_EQ(Form->lstJks->currentRow(), 0);
    EXPECT_EQ(Form->lstCvs->currentRow(), 1);
    EXPECT_EQ(Form->lblJkName->text(), "Alice");
    EXPECT_EQ(Form->lblJk_no->text(), "1");
    EXPECT_EQ(Form->lblCvName->text(), QStringLiteral("Yéti"));
    EXPECT_EQ(Form->lblCv_no->text(), "2");
}

TEST_F(ListsTest, TabbingIntoAListChoosesNothing) {
    Form->sedDeep->setFocus();
    QTest::keyClick(Form->sedDeep, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Form->lstJks);
    EXPECT_EQ(Form->lblJkName->text(), "---");
    EXPECT_TRUE(SelectedRows(Form->lstPass).empty());
    // The arrow keys then choose as a click does.
    QTest::keyClick(Form->lstJks, Qt::Key_Down);
    EXPECT_EQ(Form->lblJkName->text(), "Bruno");
    EXPECT_EQ(SelectedRows(Form->lstPass), (Rows{2, 5}));
}

TEST_F(ListsTest, HoverSetsEachLinesHintOnce) {
    Hover(Form->lstJks, LineCentre(Form->lstJks, 1));
    EXPECT_EQ(Form->HoverJk, 1);
    EXPECT_EQ(Form->lstJks->toolTip(), "Ligne 2");

    // Within the same line, nothing is set again.
    Form->lstJks->setToolTip("unchanged");
    Hover(Form->lstJks, LineCentre(Form->lstJks, 1) + QPoint(3, 1));
    EXPECT_EQ(Form->lstJks->toolTip(), "unchanged");
    // Below the last line, neither the memory nor the hint change.
    Hover(Form->lstJks, QPoint(5, Form->lstJks->viewport()->height() - 2));
    EXPECT_EQ(Form->HoverJk, 1);
    EXPECT_EQ(Form->lstJks->toolTip(), "unchanged");

    Hover(Form->lstCvs, LineCentre(Form->lstCvs, 2));
    EXPECT_EQ(Form->HoverCv, 2);
    EXPECT_EQ(Form->lstCvs->toolTip(), "Ligne 3");
    Hover(Form->lstPass, LineCentre(Form->lstPass, 3));
    EXPECT_EQ(Form->HoverPass, 3);
    EXPECT_EQ(Form->lstPass->toolTip(),
              QStringLiteral("Ligne 4\n\rLigne cavalier 30\n\rLigne cheval 9"));
}

TEST_F(ListsTest, AHintOnTheScreenIsReplacedAtOnce) {
    QToolTip::showText(QCursor::pos(), "shown", Form->lstPass);
    ASSERT_TRUE(QToolTip::isVisible());
    Hover(Form->lstPass, LineCentre(Form->lstPass, 0));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Ligne 1\n\rLigne cavalier 10\n\rLigne cheval 5"));
    QToolTip::hideText();
}

TEST_F(ListsTest, HoverMemoriesOutliveARefill) {
    Hover(Form->lstPass, LineCentre(Form->lstPass, 0));
    const QString before = Form->lstPass->toolTip();
    Form->actRun->trigger(); // 48 generated passages, numbered from 1
    Hover(Form->lstPass, LineCentre(Form->lstPass, 0));
    EXPECT_EQ(Form->HoverPass, 0);
    EXPECT_EQ(Form->lstPass->toolTip(), before)
        << "the old passage's hint stays until another line";
    Hover(Form->lstPass, LineCentre(Form->lstPass, 1));
    Hover(Form->lstPass, LineCentre(Form->lstPass, 0));
    EXPECT_EQ(Form->lstPass->toolTip(),
              QStringLiteral("Ligne 1\n\rLigne cavalier 1\n\rLigne cheval 1"));
}

TEST_F(ListsTest, SegmentPageComputesOnEveryChange) {
    struct Case {
        int x;
        int y;
        const char* lx;
        const char* ly;
    };
    for (const auto& [x, y, lx, ly] : {Case{6, 4, "8", "5"}, Case{6, 0, "6", "0"},
                                       Case{254, 0, "254", "0"}, Case{254, 252, "380", "377"}}) {
        Form->seLx->setValue(x);
        Form->seLy->setValue(y);
        EXPECT_EQ(Form->lblLxVal->text(), lx);
        EXPECT_EQ(Form->lblLyVal->text(), ly);
        EXPECT_EQ(Form->seLx->value(), x) << "results are never written back";
    }
    EXPECT_EQ(Form->Lx, 380);
    EXPECT_EQ(Form->Ly, 377);
}
