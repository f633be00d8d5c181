#include "tests/ui_fixture.h"

#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <tuple>

TEST_F(FormTest, SearchRunsBesideTheWindowAndEndsLikeAnOptimisation) {
    EXPECT_EQ(Action("actDeepOptim")->text(), "&Approfondir");
    EXPECT_EQ(Button("btnDeepOptim")->toolTip(),
              QStringLiteral("Recherche approfondie\nd'un meilleur ordre"));
    EXPECT_EQ(Spin("seSearchSecs")->value(), 2);
    EXPECT_EQ(Spin("seSearchSecs")->minimum(), 1);
    EXPECT_EQ(Spin("seSearchSecs")->maximum(), 60);
    Load(WorkedFile);
    const auto before = SortedPassages(Form->Competition());
    Show();
    Spin("seSearchSecs")->setValue(1);
    TEnabledLog log{Button("btnOptim"), Button("btnRun"), Button("btnLoad"), Button("btnSave"),
                    Button("btnDeepOptim")};
    QTest::keyClick(Form.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(Form->IsBusy());
    EXPECT_FALSE(Spin("sedDeep")->isEnabled());
    Action("actRunOpt")->trigger(); // ignored while the search runs
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 20000));

    // Six passages: every order is weighed, and none beats the optimiser's 48, which is proven
    // the least although the lower bound (20) is below it.
    const TCompetition& c = Form->Competition();
    EXPECT_EQ(SortedPassages(c), before);
    EXPECT_EQ(c.NbJk, 3) << "nothing was generated during the search";
    EXPECT_EQ(c.CostRef, 90);
    EXPECT_EQ(c.Cost, 48);
    EXPECT_EQ(std::make_unique<TCompetition>(c)->CalcAllCosts(), 48);
    EXPECT_EQ(Text("lblCost"), "48");
    EXPECT_EQ(Text("lblPhase"), QStringLiteral("Optimum atteint\nConflits inévitables"));
    // The costliest passage is shown as if clicked: Alice on Yéti, line 3.
    EXPECT_EQ(List("lstPass")->currentRow(), 2);
    EXPECT_EQ(List("lstPass")->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(Text("lblJkName"), "Alice");
    EXPECT_EQ(Text("lblCvName"), QStringLiteral("Yéti"));
    EXPECT_EQ(log.Log,
              (QStringList{"btnOptim-", "btnRun-", "btnLoad-", "btnSave-", "btnDeepOptim-",
                           "btnOptim+", "btnRun+", "btnLoad+", "btnSave+", "btnDeepOptim+"}));
    EXPECT_TRUE(Spin("sedDeep")->isEnabled());
}

TEST_F(FormTest, ASearchAfterAnOptimisationTakesTheOptimisedTotalAsItsReference) {
    Load(WorkedFile);
    Show();
    Action("actOptim")->trigger();
    ASSERT_EQ(Form->Competition().CostRef, 90);
    ASSERT_EQ(Form->Competition().Cost, 48);
    Action("actDeepOptim")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 20000));
    EXPECT_EQ(Form->Competition().Cost, 48);
    EXPECT_EQ(Form->Competition().CostRef, 48) << "the total before the search";
    EXPECT_EQ(Text("lblCost"), "48");
}

// A search of 60 s on a class where it can prove nothing soon: only a stop ends it in time.
class StoppedSearchTest : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        Spin("sedDeep")->setValue(48);
        Load(TightClass());
        Before = SortedPassages(Form->Competition());
        Start = Form->Competition().CostRef;
        Show();
        Spin("seSearchSecs")->setValue(60);
    }

    // What a stopped search leaves: the best order it found, of the same passages, applied as
    // an optimisation's would be, and the window free again.
    void ExpectStoppedWithItsBestOrder() const {
        EXPECT_FALSE(Form->IsBusy());
        EXPECT_TRUE(Text("lblPhase").endsWith("Recherche interrompue"))
            << Text("lblPhase").toStdString();
        const TCompetition& c = Form->Competition();
        EXPECT_EQ(SortedPassages(c), Before);
        EXPECT_EQ(c.CostRef, Start);
        EXPECT_LE(c.Cost, Start);
        EXPECT_EQ(std::make_unique<TCompetition>(c)->CalcAllCosts(), c.Cost);
        EXPECT_TRUE(Button("btnDeepOptim")->isEnabled());
        EXPECT_FALSE(Button("btnDeepOptim")->toolTip().contains(QStringLiteral("Échap")));
    }

    std::vector<std::pair<int32_t, int32_t>> Before;
    int64_t Start = 0;
};

TEST_F(StoppedSearchTest, EscapeStopsTheSearchAndKeepsTheBestOrder) {
    QTest::mouseClick(Button("btnDeepOptim"), Qt::LeftButton);
    ASSERT_TRUE(Form->IsBusy());
    EXPECT_TRUE(Button("btnDeepOptim")->toolTip().endsWith(QStringLiteral("\nÉchap : arrêter")));
    QTest::qWait(300);
    EXPECT_TRUE(Text("lblPhase").startsWith("Recherche : ")) << Text("lblPhase").toStdString();
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 10000));
    ExpectStoppedWithItsBestOrder();
}

// After an optimisation the searches seldom beat its order at once: until one does, the
// progress shows the total the search started from.
TEST_F(StoppedSearchTest, TheProgressNeverShowsATotalAboveTheStartingOne) {
    Action("actOptim")->trigger();
    const int64_t start = Form->Competition().Cost;
    QStringList shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { shown << Text("lblPhase"); });
    watch.start(5);
    Action("actDeepOptim")->trigger();
    QTest::qWait(800);
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 10000));
    watch.stop();
    QString most; // the progress that showed the highest total
    int64_t highest = -1;
    for (const QString& text : shown)
        if (text.startsWith(QStringLiteral("Recherche : "))) {
            const int64_t best =
                text.section(QStringLiteral("Meilleur : "), 1).remove(',').toLongLong();
            if (best > highest) std::tie(most, highest) = std::pair{text, best};
        }
    ASSERT_FALSE(most.isEmpty()) << "the progress was shown";
    EXPECT_LE(highest, start) << most.toStdString();
}

TEST_F(StoppedSearchTest, ClosingDuringASearchEndsIt) {
    Action("actDeepOptim")->trigger();
    ASSERT_TRUE(Form->IsBusy());
    QTest::qWait(100);
    // The close stops the search and waits for its thread: once it returns, the order found is
    // applied, as after Escape, and the window is free.
    Form->close();
    EXPECT_FALSE(Form->isVisible());
    ExpectStoppedWithItsBestOrder();
}
