// "Optimiser les écarts" on the page "Départs": beside the window, one step of the history, its
// outcome in the summary line.
#include "tests/ui_fixture.h"

#include "engine/gaps/gap_goal.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>
#include <tuple>

namespace {

// Riders 1 to `twice` on two horses each, then `once` on one, every horse ridden once; each
// rider's passages side by side.
QByteArray TwiceRiders(int twice, int once) {
    QByteArray file;
    int horse = 0;
    for (int r = 1; r <= twice + once; ++r)
        for (int k = 0; k < (r <= twice ? 2 : 1); ++k) {
            ++horse;
            file += QByteArray::number(r) + ";R" + QByteArray::number(r) + ";" +
                    QByteArray::number(horse) + ";H" + QByteArray::number(horse) + "\r\n";
        }
    return file;
}

// 120 passages of riders on three horses each, most horses of two riders: with minimums of 88
// minutes at 1:30 per start, far more than a run of a few seconds can settle.
QByteArray CrowdedClass() {
    QByteArray file;
    for (int k = 0; k < 120; ++k) {
        const QByteArray jk = QByteArray::number(1 + k % 40);
        const QByteArray cv = QByteArray::number(1 + (k * 7) % 60);
        file += jk + ";R" + jk + ";" + cv + ";H" + cv + "\r\n";
    }
    return file;
}

class GapWindowTest : public FormTest {
  protected:
    template <typename T = QWidget> T* Find(const char* name) const {
        T* child = Form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    void ShowStartList() {
        Show();
        auto* pages = Find<QTabWidget>("Pages");
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {},
                          pages->tabBar()->tabRect(3).center());
        ASSERT_EQ(pages->currentIndex(), 3);
    }
    // 1:30 per start, the riders' minimum, the horses' minimum, and a break when asked.
    void Settle(int riderMinutes, int horseMinutes, int breakAfter = 0, int breakMinutes = 0) {
        Find<QSpinBox>("seIntervalMin")->setValue(1);
        Find<QSpinBox>("seIntervalSec")->setValue(30);
        Find<QSpinBox>("seRiderGap")->setValue(riderMinutes);
        Find<QSpinBox>("seHorseGap")->setValue(horseMinutes);
        if (breakAfter > 0) {
            Find<QSpinBox>("seBreakAfter")->setValue(breakAfter);
            Find<QSpinBox>("seBreakMinutes")->setValue(breakMinutes);
            QTest::mouseClick(Find<QAbstractButton>("btnBreakAdd"), Qt::LeftButton);
        }
    }
    [[nodiscard]] QString Summary() const { return Find<QLabel>("lblStartSummary")->text(); }
    void RunToItsEnd() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 30000));
    }
};

} // namespace

TEST_F(GapWindowTest, ThirtyPassagesWithABreakEndWithEveryGapMetInOneStep) {
    EXPECT_EQ(Action("actGapOptim")->text(), QStringLiteral("Optimiser les écarts"));
    EXPECT_EQ(Action("actGapOptim")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_EQ(Find<QToolButton>("btnGapOptim")->defaultAction(), Action("actGapOptim"));
    Load(TwiceRiders(10, 10));
    ShowStartList();
    Settle(15, 30, 15, 20);
    // Each rider's two rides side by side: nine riders below their minimum, the eighth's rides
    // lying on either side of the break.
    ASSERT_TRUE(Summary().contains(QStringLiteral("9 cavaliers sous l'écart minimal")))
        << Summary().toStdString();
    const auto before = SortedPassages(Form->Competition());
    const auto loaded = Form->Competition().Passes;

    TEnabledLog log{Find<QWidget>("btnGapOptim"), Button("btnDeepOptim")};
    QTest::keyClick(Form.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(Form->IsBusy());
    RunToItsEnd();

    EXPECT_TRUE(Summary().startsWith(QStringLiteral("Tous les écarts respectés · Dernier départ ")))
        << Summary().toStdString();
    EXPECT_TRUE(Summary().endsWith(QStringLiteral(" · Aucun écart sous le minimum")))
        << Summary().toStdString();
    const TCompetition& c = Form->Competition();
    EXPECT_EQ(SortedPassages(c), before);
    // The page "Ordre" shows the order with its neighbourhood cost, the loaded total the
    // reference.
    EXPECT_EQ(c.CostRef, 300);
    EXPECT_EQ(Text("lblCost").toLongLong(), c.Cost);
    EXPECT_EQ(Text("lblPhase"), QStringLiteral("Tous les écarts respectés"));
    // Both disabled while it runs, enabled again at its end.
    EXPECT_EQ(log.Log,
              (QStringList{"btnDeepOptim-", "btnGapOptim-", "btnDeepOptim+", "btnGapOptim+"}));
    EXPECT_EQ(Form->windowTitle().endsWith(" *"), true);

    // One step of the history: undone, the loaded order and its short gaps are back.
    Action("actUndo")->trigger();
    for (int32_t k = 0; k < c.NbPass; ++k) {
        EXPECT_EQ(c.Passes[k].Jk, loaded[k].Jk);
        EXPECT_EQ(c.Passes[k].Cv, loaded[k].Cv);
    }
    EXPECT_TRUE(Summary().contains(QStringLiteral("9 cavaliers sous l'écart minimal")));
    EXPECT_FALSE(Summary().contains(QStringLiteral("respectés")));
}

TEST_F(GapWindowTest, ShortGapsUnavoidableByCountingAreSaidSo) {
    Load(TwiceRiders(10, 10));
    ShowStartList();
    // Ten riders who each need 20 lines between their rides in a class of 30.
    Settle(31, 0);
    Action("actGapOptim")->trigger();
    RunToItsEnd();
    EXPECT_TRUE(
        Summary().startsWith(QStringLiteral("Écarts courts inévitables : 1 · Dernier départ")))
        << Summary().toStdString();
    EXPECT_TRUE(Summary().endsWith(QStringLiteral("1 cavalier sous l'écart minimal")));
    // A change of the settings is a new question: the outcome goes.
    Find<QSpinBox>("seRiderGap")->setValue(30);
    EXPECT_FALSE(Summary().contains(QStringLiteral("inévitables")));
}

TEST_F(GapWindowTest, EscapeStopsTheSearchAndKeepsTheBestOrder) {
    Load(CrowdedClass());
    Spin("seSearchSecs")->setValue(60);
    ShowStartList();
    Settle(88, 88);
    const auto before = SortedPassages(Form->Competition());
    Action("actGapOptim")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Summary().startsWith("Recherche : "); }, 5000))
        << Summary().toStdString();
    EXPECT_TRUE(Action("actGapOptim")->toolTip().endsWith(QStringLiteral("Échap : arrêter")));
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    RunToItsEnd();
    EXPECT_EQ(SortedPassages(Form->Competition()), before);
    EXPECT_TRUE(Summary().contains(QStringLiteral("Recherche interrompue")) ||
                Summary().contains(QStringLiteral("inévitables")))
        << Summary().toStdString();
    EXPECT_FALSE(Action("actGapOptim")->toolTip().endsWith(QStringLiteral("Échap : arrêter")));
}

// The run works for the settings it was started with: those the list is built with are locked
// until its end, and its outcome is shown only beside the summary of those settings.
TEST_F(GapWindowTest, TheSettingsOfARunStayUntilItsEndAndItsOutcomeGoesWithThem) {
    Load(CrowdedClass());
    Spin("seSearchSecs")->setValue(60);
    ShowStartList();
    Settle(88, 88);
    const char* const locked[] = {"tedFirstStart",   "seIntervalMin",   "seIntervalSec",
                                  "seRiderGap",      "cbxRiderGapUnit", "seHorseGap",
                                  "cbxHorseGapUnit", "lstBreaks",       "seBreakAfter",
                                  "seBreakMinutes",  "btnBreakAdd"};
    auto* horses = Find<QSpinBox>("seHorseGap");
    Action("actGapOptim")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Summary().startsWith("Recherche : "); }, 5000));
    for (const char* name : locked)
        EXPECT_FALSE(Find(name)->isEnabled()) << name << " while the run works";
    EXPECT_TRUE(Find("edtTitle")->isEnabled()) << "the title is no setting of the run";
    // Typed as a user would: the box takes nothing.
    horses->setFocus();
    QTest::keyClick(horses, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(horses, "90");
    EXPECT_EQ(horses->value(), 88);
    // Changed nevertheless (by no control a user has): the outcome does not go with it.
    horses->setValue(90);
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    RunToItsEnd();
    for (const char* name : locked)
        EXPECT_TRUE(Find(name)->isEnabled()) << name << " once the run is over";
    EXPECT_FALSE(Find("btnBreakRemove")->isEnabled()) << "no break chosen";
    EXPECT_TRUE(Summary().startsWith(QStringLiteral("Dernier départ "))) << Summary().toStdString();
    horses->setValue(88);
    EXPECT_FALSE(Summary().startsWith(QStringLiteral("Dernier départ ")))
        << "back to the run's settings, its outcome again";
}

// A second run starts from the order the first one found, which its searches seldom beat at
// once: until one does, the progress shows the short gaps of that order.
TEST_F(GapWindowTest, TheProgressNeverShowsMoreShortGapsThanTheStartingOrder) {
    Load(CrowdedClass());
    Spin("seSearchSecs")->setValue(1);
    ShowStartList();
    Settle(88, 88);
    Action("actGapOptim")->trigger();
    QTest::qWait(300);
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    RunToItsEnd();
    TStartListSettings settings;
    settings.Interval = 90;
    settings.RiderGapMinutes = 88;
    settings.HorseGapMinutes = 88;
    const TCompetition& c = Form->Competition();
    const int64_t start = GapValueOf(c, TGapRules(c.NbPass, settings)).Short;
    ASSERT_GT(start, 0);
    QStringList shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { shown << Summary(); });
    watch.start(5);
    Action("actGapOptim")->trigger();
    RunToItsEnd();
    watch.stop();
    QString most; // the progress that showed the most short gaps
    int64_t mostShort = -1;
    for (const QString& text : shown)
        if (text.startsWith(QStringLiteral("Recherche : "))) {
            const int64_t count = text.section(QStringLiteral("Écarts courts : "), 1)
                                      .section(QLatin1Char(' '), 0, 0)
                                      .toLongLong();
            if (count > mostShort) std::tie(most, mostShort) = std::pair{text, count};
        }
    ASSERT_FALSE(most.isEmpty()) << "the progress was shown";
    EXPECT_LE(mostShort, start) << most.toStdString();
}

TEST_F(GapWindowTest, AMinimumInStartsIsAChoiceOnThePageKeptBetweenRuns) {
    Load(WorkedFile);
    ShowStartList();
    auto* unit = Find<QComboBox>("cbxRiderGapUnit");
    ASSERT_EQ(unit->count(), 2);
    EXPECT_EQ(unit->itemText(0), "min");
    EXPECT_EQ(unit->itemText(1), QStringLiteral("départs"));
    unit->setCurrentIndex(1);
    auto* spin = Find<QSpinBox>("seRiderGap");
    EXPECT_EQ(spin->maximum(), 255);
    // The same minimum in starts: 10 minutes at 1:45 per start are 5 other passages between.
    EXPECT_EQ(spin->value(), 5);
    // No minimum in minutes: 10 starts, not 0, which would check nothing.
    Find<QSpinBox>("seHorseGap")->setValue(0);
    Find<QComboBox>("cbxHorseGapUnit")->setCurrentIndex(1);
    EXPECT_EQ(Find<QSpinBox>("seHorseGap")->value(), 10);
    Find<QComboBox>("cbxHorseGapUnit")->setCurrentIndex(0);
    spin->setValue(2);
    // Alice rides on lines 1, 2 and 5: nothing between the first two.
    EXPECT_TRUE(Summary().contains(QStringLiteral("1 cavalier sous l'écart minimal")))
        << Summary().toStdString();

    Form.reset();
    const QSettings stored(Dir.filePath("settings.ini"), QSettings::IniFormat);
    EXPECT_EQ(stored.value("startlist/riderStarts").toString(), "2");
    Form = std::make_unique<TMainForm>(FormSeams);
    EXPECT_EQ(Find<QComboBox>("cbxRiderGapUnit")->currentIndex(), 1);
    EXPECT_EQ(Find<QSpinBox>("seRiderGap")->value(), 2);
    // Back to minutes: the minutes come back, and the starts are no longer kept.
    Find<QComboBox>("cbxRiderGapUnit")->setCurrentIndex(0);
    EXPECT_EQ(Find<QSpinBox>("seRiderGap")->value(), 10);
    EXPECT_EQ(Find<QSpinBox>("seRiderGap")->maximum(), 1440);
    Form.reset();
    EXPECT_FALSE(QSettings(Dir.filePath("settings.ini"), QSettings::IniFormat)
                     .contains("startlist/riderStarts"));
}

// The outcome of a run holds for the day it left: a change of what the gaps depend on (an order,
// a time, a break, a minimum) takes it away, one of anything else keeps it, and undoing the
// change brings it back.
TEST_F(GapWindowTest, TheOutcomeStaysBesideTheTableWhileTheDayIsTheOneItWasComputedFor) {
    Load(TwiceRiders(10, 10));
    ShowStartList();
    Settle(15, 30, 15, 20);
    Action("actGapOptim")->trigger();
    RunToItsEnd();
    const QString met = QStringLiteral("Tous les écarts respectés · ");
    ASSERT_TRUE(Summary().startsWith(met)) << Summary().toStdString();
    struct TCase {
        const char* What;
        std::function<void()> Change;
        bool Holds;
    };
    const TCase cases[] = {
        {"the title", [&] { QTest::keyClicks(Find<QLineEdit>("edtTitle"), "Grand Prix"); }, true},
        {"the details", [&] { Find<QLineEdit>("edtDetails")->setText("Piste 2"); }, true},
        {"the date", [&] { Find<QDateEdit>("dedDate")->setDate(QDate(2025, 4, 12)); }, true},
        {"a pin",
         [&] {
             List("lstPass")->setCurrentRow(4);
             Action("actPin")->trigger();
         },
         true},
        {"the depth", [&] { Spin("sedDeep")->setValue(9); }, true},
        {"the riders' minimum", [&] { Find<QSpinBox>("seRiderGap")->setValue(16); }, false},
        {"the horses' unit", [&] { Find<QComboBox>("cbxHorseGapUnit")->setCurrentIndex(1); },
         false},
        {"the time per start", [&] { Find<QSpinBox>("seIntervalSec")->setValue(35); }, false},
        {"the first start", [&] { Find<QTimeEdit>("tedFirstStart")->setTime(QTime(9, 0)); }, false},
        {"a break",
         [&] {
             Find<QSpinBox>("seBreakAfter")->setValue(5);
             QTest::mouseClick(Find<QAbstractButton>("btnBreakAdd"), Qt::LeftButton);
         },
         false},
        {"a passage moved",
         [&] {
             List("lstPass")->setCurrentRow(0);
             Action("actMoveDown")->trigger();
         },
         false},
        {"the run undone", [&] { Action("actUndo")->trigger(); }, false},
    };
    for (const TCase& c : cases) {
        c.Change();
        EXPECT_EQ(Summary().startsWith(met), c.Holds) << c.What << ": " << Summary().toStdString();
        // Undone, or redone for the run itself: the day the run left again.
        Action(c.What == std::string("the run undone") ? "actRedo" : "actUndo")->trigger();
        EXPECT_TRUE(Summary().startsWith(met)) << c.What << " undone: " << Summary().toStdString();
    }
}

// A setting typed while a run works is taken once it is over, as a step of its own after the
// run's: the run keeps the settings it started with.
TEST_F(GapWindowTest, ASettingTypedDuringARunIsTakenAfterItAsAStepOfItsOwn) {
    Load(CrowdedClass());
    Spin("seSearchSecs")->setValue(60);
    ShowStartList();
    Settle(88, 88);
    const auto loaded = Form->Competition().Passes;
    Action("actGapOptim")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Summary().startsWith("Recherche : "); }, 5000));
    auto* title = Find<QLineEdit>("edtTitle");
    title->setFocus();
    QTest::keyClicks(title, "Grand Prix");
    EXPECT_FALSE(Action("actUndo")->isEnabled()) << "nothing to undo while the run works";
    QTest::keyClick(Form.get(), Qt::Key_Escape);
    RunToItsEnd();
    EXPECT_EQ(title->text(), "Grand Prix");
    const auto found = Form->Competition().Passes;
    ASSERT_TRUE(Action("actUndo")->isEnabled());
    Action("actUndo")->trigger();
    EXPECT_EQ(title->text(), "") << "the title first, as the last step";
    const TCompetition& c = Form->Competition();
    for (int32_t k = 0; k < c.NbPass; ++k)
        EXPECT_EQ(c.Passes[k].Jk, found[k].Jk) << "the run's order stays, line " << k + 1;
    Action("actUndo")->trigger();
    for (int32_t k = 0; k < c.NbPass; ++k)
        EXPECT_EQ(c.Passes[k].Jk, loaded[k].Jk) << "then the run's step, line " << k + 1;
}
