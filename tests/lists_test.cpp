/*
 * Tests the form's three lists (lstJks, lstCvs, lstPass), driving them as a user would and
 * checking what they show. Each test starts from the worked file loaded and shown, then clicks
 * lines, presses keys, moves the pointer or triggers actions with QTest. It checks the selected
 * and current rows, the name and number labels, scroll positions and the hints set on hover. The
 * ordering and refill tests run actOptim, btnOptim and actRun, and read the result through the
 * same widgets.
 */
#include "tests/ui_fixture.h"

#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QToolTip>

using Rows = std::vector<int>;

namespace {

// A row's centre in viewport coordinates, the frame QTest::mouseMove needs when Hover moves over
// the viewport.
QPoint LineCentre(const QListWidget* list, int row) {
    return list->visualItemRect(list->item(row)).center();
}

// True only when the row's whole rectangle lies inside the viewport, so a line cut off at the edge
// counts as out of view.
bool LineInView(const QListWidget* list, int row) {
    return list->viewport()->rect().contains(list->visualItemRect(list->item(row)));
}

// The move goes to the viewport, not the list, because item rectangles are measured in the
// viewport.
void Hover(QListWidget* list, QPoint pos) {
    QTest::mouseMove(list->viewport(), pos);
}

} // namespace

// Every test starts from the same worked file, shown, with the pointer parked in the form's
// corner.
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
    ClickLine(List("lstJks"), 0);
    EXPECT_EQ(SelectedRows(List("lstPass")), (Rows{0, 1, 4}));
    EXPECT_NE(List("lstPass")->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(Label("lblJkName")->text(), "Alice");
    EXPECT_EQ(Label("lblJk_no")->text(), "1") << "the line number, not the bib number 10";
    EXPECT_EQ(Label("lblCvName")->text(), "---");

    // The horse's passages replace the rider's: rows 1 and 5, and row 5 is not one of Alice's. The
    // rider labels keep Alice.
    ClickLine(List("lstCvs"), 1);
    EXPECT_EQ(SelectedRows(List("lstPass")), (Rows{1, 5}));
    EXPECT_EQ(Label("lblCvName")->text(), QStringLiteral("Yéti"));
    EXPECT_EQ(Label("lblCv_no")->text(), "2");
    EXPECT_EQ(Label("lblJkName")->text(), "Alice") << "the rider stays shown";
    EXPECT_EQ(Label("lblJk_no")->text(), "1");
}

// A passage click switches the passages list to single selection and moves both other lists to
// that passage's rider and horse, row 2 each.
TEST_F(ListsTest, ChoosingAPassageSelectsItsRiderAndHorseOnly) {
    ClickLine(List("lstJks"), 0); // several passages highlighted first
    ClickLine(List("lstPass"), 3);
    EXPECT_EQ(List("lstPass")->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(SelectedRows(List("lstPass")), Rows{3});
    EXPECT_EQ(List("lstJks")->currentRow(), 2);
    EXPECT_EQ(List("lstCvs")->currentRow(), 2);
    EXPECT_EQ(SelectedRows(List("lstJks")), Rows{2});
    EXPECT_EQ(SelectedRows(List("lstCvs")), Rows{2});
    EXPECT_EQ(Label("lblJkName")->text(), QStringLiteral("Chloé"));
    EXPECT_EQ(Label("lblJk_no")->text(), "3");
    EXPECT_EQ(Label("lblCvName")->text(), "Zorro");
    EXPECT_EQ(Label("lblCv_no")->text(), "3");

    // A passage of the same rider on another horse moves only the horse.
    ClickLine(List("lstPass"), 2);
    EXPECT_EQ(SelectedRows(List("lstPass")), Rows{2});
    EXPECT_EQ(Label("lblJkName")->text(), "Bruno");
    EXPECT_EQ(Label("lblCvName")->text(), "Xanthos");
    // The riders' list chooses again as before: its passages are highlighted.
    ClickLine(List("lstJks"), 0);
    EXPECT_EQ(SelectedRows(List("lstPass")), (Rows{0, 1, 4}));
    EXPECT_EQ(Label("lblJkName")->text(), "Alice");
}

// After optimising, the current passage (row 2) shows its rider (row 0) and horse (row 1) as a
// click on it would.
TEST_F(ListsTest, TheCostliestPassageAfterOptimisingIsShownAsIfClicked) {
    Action("actOptim")->trigger();
    EXPECT_EQ(List("lstPass")->currentRow(), 2);
    EXPECT_EQ(SelectedRows(List("lstPass")), Rows{2});
    EXPECT_EQ(List("lstJks")->currentRow(), 0);
    EXPECT_EQ(List("lstCvs")->currentRow(), 1);
    EXPECT_EQ(Label("lblJkName")->text(), "Alice");
    EXPECT_EQ(Label("lblJk_no")->text(), "1");
    EXPECT_EQ(Label("lblCvName")->text(), QStringLiteral("Yéti"));
    EXPECT_EQ(Label("lblCv_no")->text(), "2");
}

// Tab gives the list focus but no current row. Down then makes row 0 current, and a second Down
// row 1, each highlighting that rider's passages.
TEST_F(ListsTest, TabbingIntoAListChoosesNothing) {
    Spin("sedDeep")->setFocus();
    QTest::keyClick(Spin("sedDeep"), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), List("lstJks"));
    EXPECT_EQ(Label("lblJkName")->text(), "---");
    EXPECT_TRUE(SelectedRows(List("lstPass")).empty());
    EXPECT_EQ(List("lstJks")->currentRow(), -1) << "focus alone makes no line current";
    // The arrow keys then choose as a click does, from the first line.
    QTest::keyClick(List("lstJks"), Qt::Key_Down);
    EXPECT_EQ(Label("lblJkName")->text(), "Alice");
    EXPECT_EQ(SelectedRows(List("lstPass")), (Rows{0, 1, 4}));
    QTest::keyClick(List("lstJks"), Qt::Key_Down);
    EXPECT_EQ(Label("lblJkName")->text(), "Bruno");
    EXPECT_EQ(SelectedRows(List("lstPass")), (Rows{2, 5}));
}

// Row 3 stays current while the horse click highlights rows 0 and 2. Clicking row 3 again must
// still choose it, though the current row does not change.
TEST_F(ListsTest, AClickOnTheCurrentPassageAmongAHorsesChoosesIt) {
    ClickLine(List("lstPass"), 3); // Chloé on Zorro
    ClickLine(List("lstCvs"), 0);  // Xanthos: passages 1 and 3
    ASSERT_EQ(SelectedRows(List("lstPass")), (Rows{0, 2}));
    ASSERT_EQ(List("lstPass")->currentRow(), 3);
    ClickLine(List("lstPass"), 3);
    EXPECT_EQ(Label("lblCvName")->text(), "Zorro");
    EXPECT_EQ(Label("lblJkName")->text(), QStringLiteral("Chloé"));
    EXPECT_EQ(SelectedRows(List("lstPass")), Rows{3});
    EXPECT_EQ(List("lstPass")->selectionMode(), QAbstractItemView::SingleSelection);
}

// OnPause runs at each pause of the step-by-step run that a Control-click on btnOptim starts.
// Focus moves back to sedDeep so that the next pause's setFocus is a new focus-in.
TEST_F(ListsTest, FocusIntoThePassagesDuringAStepByStepRunKeepsTheExchangeShown) {
    std::vector<Rows> shown;
    std::vector<int> current;
    OnPause = [&] {
        List("lstPass")->setFocus(Qt::TabFocusReason);
        shown.push_back(SelectedRows(List("lstPass")));
        current.push_back(List("lstPass")->currentRow());
        Spin("sedDeep")->setFocus(Qt::TabFocusReason);
    };
    QTest::mouseClick(Button("btnOptim"), Qt::LeftButton, Qt::ControlModifier);
    // Three pauses, each showing the two rows of the exchange at that step.
    EXPECT_EQ(shown, (std::vector<Rows>{{0, 4}, {1, 2}, {4, 5}}));
    EXPECT_EQ(current, (std::vector<int>{-1, -1, -1})) << "focus alone makes no line current";
}

// actRun refills the lists, and every name and number label goes back to "---".
TEST_F(ListsTest, ARefillForgetsTheChoiceAndStartsFromTheFirstLine) {
    ClickLine(List("lstJks"), 0);
    ClickLine(List("lstCvs"), 1);
    ASSERT_EQ(Label("lblJkName")->text(), "Alice");
    Action("actRun")->trigger();
    for (const QLabel* box :
         {Label("lblJk_no"), Label("lblJkName"), Label("lblCv_no"), Label("lblCvName")})
        EXPECT_EQ(box->text(), "---") << box->objectName().toStdString();

    for (QListWidget* list : {List("lstJks"), List("lstCvs"), List("lstPass")})
        list->scrollToBottom();
    // Without a real scroll first, the check that a refill returns to the top would prove nothing.
    ASSERT_GT(List("lstPass")->verticalScrollBar()->value(), 0);
    Action("actRun")->trigger();
    for (const QListWidget* list : {List("lstJks"), List("lstCvs"), List("lstPass")})
        EXPECT_EQ(list->verticalScrollBar()->value(), 0) << list->objectName().toStdString();
}

// The first rider whose first passage row is not wholly visible is taken. Clicking it must scroll
// the passages list to that row.
TEST_F(ListsTest, ChoosingARiderBringsItsFirstPassageIntoView) {
    Action("actRun")->trigger();
    const TCompetition& c = Form->Competition();
    // A rider whose first passage lies below the first screen of the order.
    int rider = -1;
    int first = -1;
    for (int k = 0; k < c.NbJk && rider < 0; ++k) {
        int p = 0;
        while (p < c.NbPass && c.Passes[p].Jk != k)
            ++p;
        if (p < c.NbPass && !LineInView(List("lstPass"), p)) {
            rider = k;
            first = p;
        }
    }
    ASSERT_GE(rider, 0);
    // The rider's line is brought into view first so that ClickLine lands on it.
    List("lstJks")->scrollToItem(List("lstJks")->item(rider));
    ClickLine(List("lstJks"), rider);
    EXPECT_TRUE(LineInView(List("lstPass"), first)) << "passage line " << first + 1;
}

// Each list remembers the line last hovered and sets a hint only when the pointer reaches a
// different line.
TEST_F(ListsTest, HoverSetsEachLinesHintOnce) {
    // The first line has a hint from the first move over it: no line is remembered at start.
    Hover(List("lstJks"), LineCentre(List("lstJks"), 0));
    EXPECT_EQ(List("lstJks")->toolTip(), "Ligne 1");
    Hover(List("lstJks"), LineCentre(List("lstJks"), 1));
    EXPECT_EQ(List("lstJks")->toolTip(), "Ligne 2");

    // Within the same line, nothing is set again.
    List("lstJks")->setToolTip("unchanged");
    Hover(List("lstJks"), LineCentre(List("lstJks"), 1) + QPoint(3, 1));
    EXPECT_EQ(List("lstJks")->toolTip(), "unchanged");
    // Below the last line the hint stays, and the line remembered too: back on it, nothing is set.
    Hover(List("lstJks"), QPoint(5, List("lstJks")->viewport()->height() - 2));
    EXPECT_EQ(List("lstJks")->toolTip(), "unchanged");
    Hover(List("lstJks"), LineCentre(List("lstJks"), 1));
    EXPECT_EQ(List("lstJks")->toolTip(), "unchanged");

    Hover(List("lstCvs"), LineCentre(List("lstCvs"), 0));
    EXPECT_EQ(List("lstCvs")->toolTip(), "Ligne 1");
    Hover(List("lstCvs"), LineCentre(List("lstCvs"), 2));
    EXPECT_EQ(List("lstCvs")->toolTip(), "Ligne 3");
    Hover(List("lstPass"), LineCentre(List("lstPass"), 3));
    EXPECT_EQ(List("lstPass")->toolTip(),
              QStringLiteral("Ligne 4\nLigne cavalier 30\nLigne cheval 9"));
}

// A hint already on screen takes the new line's text at once, with no wait for a new tooltip.
TEST_F(ListsTest, AHintOnTheScreenIsReplacedAtOnce) {
    QToolTip::showText(QCursor::pos(), "shown", List("lstPass"));
    ASSERT_TRUE(QToolTip::isVisible());
    Hover(List("lstPass"), LineCentre(List("lstPass"), 0));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Ligne 1\nLigne cavalier 10\nLigne cheval 5"));
    QToolTip::hideText();
}

// The remembered line survives actRun. Back on row 0 the old passage's hint stays, and moving to
// row 1 and back to row 0 sets the hint of the new passage.
TEST_F(ListsTest, HoverMemoriesOutliveARefill) {
    Hover(List("lstPass"), LineCentre(List("lstPass"), 0));
    const QString before = List("lstPass")->toolTip();
    ASSERT_EQ(before, QStringLiteral("Ligne 1\nLigne cavalier 10\nLigne cheval 5"));
    Action("actRun")->trigger(); // 48 generated passages, numbered from 1
    Hover(List("lstPass"), LineCentre(List("lstPass"), 0));
    EXPECT_EQ(List("lstPass")->toolTip(), before)
        << "the old passage's hint stays until another line";
    Hover(List("lstPass"), LineCentre(List("lstPass"), 1));
    Hover(List("lstPass"), LineCentre(List("lstPass"), 0));
    EXPECT_EQ(List("lstPass")->toolTip(),
              QStringLiteral("Ligne 1\nLigne cavalier 1\nLigne cheval 1"));
}

// Each setValue recomputes lblLxVal and lblLyVal; for example, spins 6 and 4 give labels 8 and 5.
// The spin boxes keep the values set.
TEST_F(ListsTest, SegmentPageComputesOnEveryChange) {
    struct Case {
        int x;
        int y;
        const char* lx;
        const char* ly;
    };
    for (const auto& [x, y, lx, ly] : {Case{6, 4, "8", "5"}, Case{6, 0, "6", "0"},
                                       Case{254, 0, "254", "0"}, Case{254, 252, "380", "377"}}) {
        Spin("seLx")->setValue(x);
        Spin("seLy")->setValue(y);
        EXPECT_EQ(Label("lblLxVal")->text(), lx);
        EXPECT_EQ(Label("lblLyVal")->text(), ly);
        EXPECT_EQ(Spin("seLx")->value(), x) << "results are never written back";
    }
}
