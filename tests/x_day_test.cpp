// The sample day on a real X server, worked with real input: the class chooser opened with a
// click and driven with the keyboard, and a real double click on a conflict of the page "Journée"
// that opens its class at its line on the page "Ordre"; "Publier" clicked, then a line withdrawn
// with the Delete key and the question answered with Return.
#include "engine/day/day_changes.h"
#include "engine/schedule/day_schedule.h"
#include "tests/x_input.h"
#include "tests/x_window_fixture.h"
#include "ui/mainform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

class XDayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE(Input.Connected()) << "no XTest extension on the display";
        TMainFormSeams s = XDeskSeams(Dir);
        // A copy: the journal of a test's edits goes beside it, never beside the sample.
        const QString day = Dir.filePath("journee.json");
        ASSERT_TRUE(QFile::copy(QStringLiteral(CONCOURS_SOURCE_DIR "/examples/journee.json"), day));
        s.ChooseOpenFile = [day](QWidget*, const TOpenRequest&) { return day; };
        s.ShowError = [this](QWidget*, const QString&, const QString& text) { Errors << text; };
        Form = std::make_unique<TMainForm>(s);
        ASSERT_TRUE(ShowActive(*Form));
        Find<QAction>("actLoad")->trigger();
        ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
        ASSERT_EQ(Form->Document().Day().Classes.size(), 6u);
    }

    void TearDown() override {
        Form.reset();
        QCoreApplication::processEvents();
        // A click of the next test on the same spot, sooner than this, would be a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
    }

    template <typename T = QWidget> T* Find(const char* name) const {
        T* child = Form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // The pointer moved over `target` at `local`, then `clicks` clicks there.
    void ClickAt(QWidget* target, QPoint local, int clicks = 1) {
        const QPoint global = target->mapToGlobal(local);
        Input.MoveTo(global);
        EXPECT_TRUE(QTest::qWaitFor([&] { return target->underMouse(); }, 3000))
            << "the pointer is not over " << target->objectName().toStdString();
        for (int i = 0; i < clicks; ++i)
            Input.Click(global);
    }

    QTemporaryDir Dir;
    TXInput Input;
    std::unique_ptr<TMainForm> Form;
    QStringList Errors;
};

} // namespace

TEST_F(XDayTest, TheChooserOpensWithAClickAndTheKeysChooseAClassForEveryPage) {
    auto* chooser = Find<QComboBox>("cbxClass");
    ASSERT_EQ(chooser->currentText(), "Club 3");
    ClickAt(chooser, chooser->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->view()->isVisible(); }, 3000))
        << "the list of classes opened";
    // Down twice from "Club 3": "Club 2", the third class, 40 starts.
    Input.Key(XKey::Down);
    Input.Key(XKey::Down);
    Input.Key(XKey::Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Document().Chosen() == 2; }, 3000));
    EXPECT_EQ(chooser->currentText(), "Club 2");
    EXPECT_EQ(Form->Competition().NbPass, 40);
    EXPECT_EQ(Find<QListWidget>("lstPass")->count(), 40) << "the order page shows it";
    EXPECT_EQ(Form->Document().StepCount(), 1) << "choosing a class is no edit";
}

TEST_F(XDayTest, ARealDoubleClickOnAConflictOpensItsClassAtItsLine) {
    auto* pages = Find<QTabWidget>("Pages");
    QTabBar* tabs = pages->tabBar();
    ClickAt(tabs, tabs->tabRect(4).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Find("tabJournee")->isVisible(); }, 3000));
    auto* list = Find<QListWidget>("lstConflicts");
    ASSERT_GE(list->count(), 2);
    const TDaySchedule s = ScheduleDay(Form->Document().Day());
    const TDayStart& later = s.Starts[static_cast<std::size_t>(s.Conflicts[1].Starts.back())];
    ASSERT_NE(later.Class, 0) << "a class other than the one shown";
    QTest::qWait(100);
    ClickAt(list->viewport(), list->visualItemRect(list->item(1)).center(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->currentWidget() == Find("tabOrdre"); }, 3000))
        << "the order page shown";
    EXPECT_EQ(Form->Document().Chosen(), later.Class);
    EXPECT_EQ(Find<QComboBox>("cbxClass")->currentIndex(), later.Class);
    auto* passes = Find<QListWidget>("lstPass");
    EXPECT_EQ(passes->currentRow(), later.Position);
    EXPECT_TRUE(passes->hasFocus()) << "the line chosen, ready for the keys that move it";
    QDir().mkpath(SCREENSHOT_DIR);
    Form->grab().save(QStringLiteral(SCREENSHOT_DIR "/x-day-conflict-opened.png"));
}

TEST_F(XDayTest, PublishThenAWithdrawalWithTheKeysKeepsTheSlotAsForfait) {
    auto* pages = Find<QTabWidget>("Pages");
    QTabBar* tabs = pages->tabBar();
    ClickAt(tabs, tabs->tabRect(4).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Find("tabJournee")->isVisible(); }, 3000));
    auto* publish = Find<QToolButton>("btnPublish");
    ClickAt(publish, publish->rect().center());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return LastPosted(Form->Document().Day()) != nullptr; }, 3000));
    EXPECT_EQ(Find<QLabel>("lblVersion")->text(),
              QString::fromStdString(PostedVersionText(Form->Document().Day())));
    // The clock's time, to the minute.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Version 1 – \\d\\d:\\d\\d$"))
                    .match(Find<QLabel>("lblVersion")->text())
                    .hasMatch())
        << Find<QLabel>("lblVersion")->text().toStdString();

    ClickAt(tabs, tabs->tabRect(0).center());
    auto* passes = Find<QListWidget>("lstPass");
    ASSERT_TRUE(QTest::qWaitFor([&] { return passes->isVisible(); }, 3000));
    ClickAt(passes->viewport(), passes->visualItemRect(passes->item(2)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return passes->currentRow() == 2; }, 3000));
    // The question is modal: Return goes to it from inside its own loop, once it is up.
    QString asked;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || !box->isActiveWindow()) return;
        asked = box->text();
        box->grab().save(QStringLiteral(SCREENSHOT_DIR "/x-day-withdrawal-question.png"));
        answer.stop();
        Input.Key(XKey::Return);
    });
    answer.start(50);
    const TDayClass before = Form->Document().ChosenClass();
    Input.Key(XKey::Delete);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Form->Document().ChosenClass().Entries[2].Withdrawn; }, 5000))
        << "Return answers \"Forfait\", the default";
    answer.stop();
    EXPECT_TRUE(asked.contains(QStringLiteral("Forfait : sa place reste"))) << asked.toStdString();
    EXPECT_EQ(Form->Document().ChosenClass().Entries.size(), before.Entries.size())
        << "the slot kept";
    EXPECT_TRUE(passes->item(2)->text().endsWith(QStringLiteral("forfait")));
    EXPECT_EQ(Form->Document().UndoText(), "Forfait");
    QDir().mkpath(SCREENSHOT_DIR);
    Form->grab().save(QStringLiteral(SCREENSHOT_DIR "/x-day-forfait.png"));
}
