#include "tests/ui_fixture.h"

#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QToolTip>

using Rows = std::vector<int>;

namespace {

QPoint LineCentre(const QListWidget* list, int row) {
    return list->visualItemRect(list->item(row)).center();
}

void ClickLine(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, LineCentre(list, row));
}

bool LineInView(const QListWidget* list, int row) {
    return list->viewport()->rect().contains(list->visualItemRect(list->item(row)));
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
    EXPECT_EQ(Form->lstJks->currentRow(), -1) << "focus alone makes no line current";
    // The arrow keys then choose as a click does, from the first line.
    QTest::keyClick(Form->lstJks, Qt::Key_Down);
    EXPECT_EQ(Form->lblJkName->text(), "Alice");
    EXPECT_EQ(SelectedRows(Form->lstPass), (Rows{0, 1, 4}));
    QTest::keyClick(Form->lstJks, Qt::Key_Down);
    EXPECT_EQ(Form->lblJkName->text(), "Bruno");
    EXPECT_EQ(SelectedRows(Form->lstPass), (Rows{2, 5}));
}

TEST_F(ListsTest, AClickOnTheCurrentPassageAmongAHorsesChoosesIt) {
    ClickLine(Form->lstPass, 3); // Chloé on Zorro
    ClickLine(Form->lstCvs, 0);  // Xanthos: passages 1 and 3
    ASSERT_EQ(SelectedRows(Form->lstPass), (Rows{0, 2}));
    ASSERT_EQ(Form->lstPass->currentRow(), 3);
    ClickLine(Form->lstPass, 3);
    EXPECT_EQ(Form->lblCvName->text(), "Zorro");
    EXPECT_EQ(Form->lblJkName->text(), QStringLiteral("Chloé"));
    EXPECT_EQ(SelectedRows(Form->lstPass), Rows{3});
    EXPECT_EQ(Form->lstPass->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(ListsTest, FocusIntoThePassagesDuringAStepByStepRunKeepsTheExchangeShown) {
    std::vector<Rows> shown;
    std::vector<int> current;
    OnPause = [&] {
        Form->lstPass->setFocus(Qt::TabFocusReason);
        shown.push_back(SelectedRows(Form->lstPass));
        current.push_back(Form->lstPass->currentRow());
        Form->sedDeep->setFocus(Qt::TabFocusReason);
    };
    QTest::mouseClick(Form->btnOptim, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(shown, (std::vector<Rows>{{0, 4}, {1, 2}, {4, 5}}));
    EXPECT_EQ(current, (std::vector<int>{-1, -1, -1})) << "focus alone makes no line current";
}

TEST_F(ListsTest, ARefillForgetsTheChoiceAndStartsFromTheFirstLine) {
    ClickLine(Form->lstJks, 0);
    ClickLine(Form->lstCvs, 1);
    ASSERT_EQ(Form->lblJkName->text(), "Alice");
    Form->actRun->trigger();
    for (const QLabel* box : {Form->lblJk_no, Form->lblJkName, Form->lblCv_no, Form->lblCvName})
        EXPECT_EQ(box->text(), "---") << box->objectName().toStdString();

    for (QListWidget* list : {Form->lstJks, Form->lstCvs, Form->lstPass})
        list->scrollToBottom();
    ASSERT_GT(Form->lstPass->verticalScrollBar()->value(), 0);
    Form->actRun->trigger();
    for (const QListWidget* list : {Form->lstJks, Form->lstCvs, Form->lstPass})
        EXPECT_EQ(list->verticalScrollBar()->value(), 0) << list->objectName().toStdString();
}

TEST_F(ListsTest, ChoosingARiderBringsItsFirstPassageIntoView) {
    Form->actRun->trigger();
    const TCompetition& c = Form->Competition();
    // A rider whose first passage lies below the first screen of the order.
    int rider = -1;
    int first = -1;
    for (int k = 0; k < c.NbJk && rider < 0; ++k) {
        int p = 0;
        while (p < c.NbPass && c.Passes[p].Jk != k)
            ++p;
        if (p < c.NbPass && !LineInView(Form->lstPass, p)) {
            rider = k;
            first = p;
        }
    }
    ASSERT_GE(rider, 0);
    Form->lstJks->setCurrentRow(rider);
    EXPECT_TRUE(LineInView(Form->lstPass, first)) << "passage line " << first + 1;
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
              QStringLiteral("Ligne 4\nLigne cavalier 30\nLigne cheval 9"));
}

TEST_F(ListsTest, AHintOnTheScreenIsReplacedAtOnce) {
    QToolTip::showText(QCursor::pos(), "shown", Form->lstPass);
    ASSERT_TRUE(QToolTip::isVisible());
    Hover(Form->lstPass, LineCentre(Form->lstPass, 0));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Ligne 1\nLigne cavalier 10\nLigne cheval 5"));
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
              QStringLiteral("Ligne 1\nLigne cavalier 1\nLigne cheval 1"));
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
