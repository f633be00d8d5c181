// The print dialog of the page "Départs" on a real X server, opened by real clicks: Qt's own
// readable look, which the window's dark style must not reach, and Escape that prints nothing.
#include "tests/contrast.h"
#include "tests/worked_order.h"
#include "tests/x_input.h"
#include "tests/x_window_fixture.h"
#include "ui/mainform.h"
#include "ui/style.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QSettings>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

class XStartListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE(Input.Connected()) << "no XTest extension on the display";
        ASSERT_TRUE(Dir.isValid());
        const QString order = Dir.filePath("worked.csv");
        QFile file(order);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(WorkedFile);
        file.close();
        TMainFormSeams s = XDeskSeams(Dir);
        s.ChooseOpenFile = [order](QWidget*, const TOpenRequest&) { return order; };
        s.ShowError = [this](QWidget*, const QString&, const QString& text) { Errors << text; };
        Form = std::make_unique<TMainForm>(s);
        ASSERT_TRUE(ShowActive(*Form));
    }

    void TearDown() override {
        while (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
            QCoreApplication::processEvents();
        }
        Form.reset();
        QCoreApplication::processEvents();
        // A click of the next test on the same spot, sooner than this, would be a double click
        // (a tab bar does not change page on one).
        QTest::qWait(QApplication::doubleClickInterval() + 100);
    }

    template <typename T = QWidget> T* Find(const char* name) const {
        T* child = Form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    void ClickAt(QWidget* target, QPoint local) {
        const QPoint global = target->mapToGlobal(local);
        Input.MoveTo(global);
        EXPECT_TRUE(QTest::qWaitFor([&] { return target->underMouse(); }, 3000))
            << "the pointer is not over " << target->objectName().toStdString();
        Input.Click(global);
    }

    QTemporaryDir Dir;
    TXInput Input;
    std::unique_ptr<TMainForm> Form;
    QStringList Errors;
};

TEST_F(XStartListTest, ThePrintDialogIsReadableAndEscapeClosesItPrintingNothing) {
    Find<QAction>("actLoad")->trigger();
    ASSERT_EQ(Form->Competition().NbPass, 6);
    QTabBar* tabs = Find<QTabWidget>("Pages")->tabBar();
    ClickAt(tabs, tabs->tabRect(3).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Find("tabDeparts")->isVisible(); }, 3000));

    // Looked at from inside the dialog's own event loop, then closed with a real Escape.
    QPointer<QWidget> seen; // the dialog is gone once closed: `looked` stays
    bool looked = false;
    std::vector<std::pair<QString, double>> labels;
    QColor background;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == seen || !modal->isActiveWindow()) return;
        seen = modal;
        looked = true;
        QTest::qWait(300);
        background = modal->palette().color(QPalette::Window);
        for (QLabel* label : modal->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                labels.emplace_back(
                    label->text(),
                    TextContrast(modal->grab(QRect(label->mapTo(modal, QPoint()), label->size()))
                                     .toImage()));
        QDir().mkpath(SCREENSHOT_DIR);
        modal->grab().save(QString(SCREENSHOT_DIR) + "/x-print-dialog.png");
        Input.Key(XKey::Escape);
    });
    watch.start(100);
    auto* print = Find("btnPrint");
    ClickAt(print, print->rect().center());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return looked && QApplication::activeModalWidget() == nullptr; }, 30000))
        << "the print dialog opened and closed";
    watch.stop();

    ASSERT_GE(labels.size(), 2u);
    for (const auto& [text, contrast] : labels)
        EXPECT_GE(contrast, 4.5) << "the dialog's label \"" << text.toStdString() << "\"";
    EXPECT_NE(background, QColor(Style::Background)) << "the window's grey stayed in the window";
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    EXPECT_TRUE(Form->isActiveWindow() || QTest::qWaitFor([&] { return Form->isActiveWindow(); }))
        << "back to the window";
}

// Ctrl+E runs wherever the focus is on the page, in the fields the organiser has just typed in
// too (Qt's text and spin boxes take Ctrl+E for "end of line" on X11), and so does Ctrl+D.
TEST_F(XStartListTest, ControlEOptimisesTheGapsFromThePageDeparts) {
    Find<QAction>("actLoad")->trigger();
    QTabBar* tabs = Find<QTabWidget>("Pages")->tabBar();
    ClickAt(tabs, tabs->tabRect(3).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Find("tabDeparts")->isVisible(); }, 3000));
    int gapRuns = 0;
    int searches = 0;
    QObject::connect(Find<QAction>("actGapOptim"), &QAction::triggered, [&] { ++gapRuns; });
    QObject::connect(Find<QAction>("actDeepOptim"), &QAction::triggered, [&] { ++searches; });
    struct TCase {
        const char* Field; // clicked first; none: the focus where the tab's click left it
        unsigned long Key;
    };
    const TCase cases[] = {
        {nullptr, XKey::LetterE},          {"edtTitle", XKey::LetterE},
        {"edtDetails", XKey::LetterE},     {"dedDate", XKey::LetterE},
        {"tedFirstStart", XKey::LetterE},  {"seIntervalMin", XKey::LetterE},
        {"seRiderGap", XKey::LetterE},     {"seHorseGap", XKey::LetterE},
        {"seBreakMinutes", XKey::LetterE}, {"edtTitle", XKey::LetterD},
    };
    for (const TCase& c : cases) {
        const std::string where = c.Field == nullptr ? "the page" : c.Field;
        if (c.Field != nullptr) {
            QWidget* field = Find(c.Field);
            ClickAt(field, QPoint(field->width() / 3, field->height() / 2));
            ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 3000)) << where;
        }
        const int before = gapRuns + searches;
        Input.Key(c.Key, {XKey::Control});
        ASSERT_TRUE(QTest::qWaitFor([&] { return gapRuns + searches == before + 1; }, 3000))
            << where << ": the key started nothing";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 30000)) << where;
    }
    EXPECT_EQ(searches, 1);
    // Alice's three rides within 8 minutes 45: short gaps no order avoids at 10 minutes apart.
    EXPECT_TRUE(Find<QLabel>("lblStartSummary")
                    ->text()
                    .startsWith(QStringLiteral("Écarts courts inévitables : ")))
        << Find<QLabel>("lblStartSummary")->text().toStdString();
    EXPECT_EQ(Find<QLineEdit>("edtTitle")->text(), QString()) << "nothing typed into the fields";
}

namespace {

// The first and the last row where something stands out from the background; {-1, -1} when
// nothing does.
std::pair<int, int> InkRows(const QImage& picture) {
    const QColor back(Background(picture));
    std::pair<int, int> rows{-1, -1};
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor p(picture.pixel(x, y));
            if (std::abs(p.red() - back.red()) + std::abs(p.green() - back.green()) +
                    std::abs(p.blue() - back.blue()) >
                120) {
                if (rows.first < 0) rows.first = y;
                rows.second = y;
                break;
            }
        }
    return rows;
}

// The height of a text's ink drawn with room all around it.
int WholeInkHeight(const QString& text, const QFont& font) {
    const QFontMetrics fm(font);
    QImage picture(fm.horizontalAdvance(text) + 20, 3 * fm.height(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(10, 2 * fm.height(), text);
    p.end();
    const auto [top, bottom] = InkRows(picture);
    return bottom - top + 1;
}

bool HasAccentedCapital(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.isUpper() && c.decompositionTag() == QChar::Canonical;
    });
}

// Pixels of about the colour c.
int Pixels(const QImage& picture, const QColor& c) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor p(picture.pixel(x, y));
            n += std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) +
                             std::abs(p.blue() - c.blue()) <
                         30
                     ? 1
                     : 0;
        }
    return n;
}

} // namespace

class XDepartsTest : public XStartListTest {
  protected:
    void ChoosePage(int tab) {
        QTabBar* tabs = Find<QTabWidget>("Pages")->tabBar();
        ClickAt(tabs, tabs->tabRect(tab).center());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Find<QTabWidget>("Pages")->currentIndex() == tab; }, 3000));
    }
    // A click in a time or date box on the character at `position` of its text.
    void ClickCharacter(QDateTimeEdit* edit, int position) {
        auto* text = edit->findChild<QLineEdit*>();
        const int kept = text->cursorPosition();
        text->setCursorPosition(position);
        // Just after the caret's place: on that character.
        const QPoint at =
            text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center() + QPoint(3, 0);
        text->setCursorPosition(kept);
        ClickAt(text, at);
        QTest::qWait(200);
    }
    void Tab() {
        QWidget* before = QApplication::focusWidget();
        Input.Key(XKey::Tab);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != before; }, 2000))
            << "Tab left the focus on " << Focused().toStdString();
    }
    [[nodiscard]] static QString Focused() {
        const QWidget* w = QApplication::focusWidget();
        return w == nullptr ? QStringLiteral("(none)") : w->objectName();
    }
};

// A click in the hours of "Premier départ", then digits typed: they replace the hours; the same
// in the minutes, and in the day and the month of "Date".
TEST_F(XDepartsTest, AClickThenDigitsReplaceTheSectionClicked) {
    Find<QAction>("actLoad")->trigger();
    ChoosePage(3);
    auto* first = Find<QTimeEdit>("tedFirstStart");
    ASSERT_EQ(first->time(), QTime(8, 0));
    ClickCharacter(first, 0); // "08:00": in the hours
    Input.Type("10");
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->time() == QTime(10, 0); }, 2000))
        << first->time().toString().toStdString();
    ClickCharacter(first, 4); // in the minutes
    Input.Type("30");
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->time() == QTime(10, 30); }, 2000))
        << first->time().toString().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return Find<QTableView>("tblStart")->model()->index(0, 1).data().toString() ==
                   "10:30:00";
        },
        2000))
        << "the list starts then";

    auto* date = Find<QDateEdit>("dedDate");
    date->setDate(QDate(2025, 4, 12)); // "sam. 12/04/2025"
    const int day = static_cast<int>(date->text().indexOf(QLatin1Char('/'))) - 1;
    ClickCharacter(date, day);
    Input.Type("19");
    EXPECT_TRUE(QTest::qWaitFor([&] { return date->date() == QDate(2025, 4, 19); }, 2000))
        << date->date().toString().toStdString();
    ClickCharacter(date, day + 3); // the month
    Input.Type("06");
    EXPECT_TRUE(QTest::qWaitFor([&] { return date->date() == QDate(2025, 6, 19); }, 2000))
        << date->date().toString().toStdString();
}

// A date typed the French way, with any of the usual separators, fills the day, the month and
// the year and nothing else, whether the box was reached by a click or by Tab; a time typed
// "9h05" or "10.30" fills the hours and the minutes.
TEST_F(XDepartsTest, ADateOrATimeTypedWithSeparatorsStaysInItsBox) {
    Find<QAction>("actLoad")->trigger();
    ChoosePage(3);
    auto* date = Find<QDateEdit>("dedDate");
    auto* first = Find<QTimeEdit>("tedFirstStart");
    struct TCase {
        const char* Typed;
        QDate Date;
    };
    for (const TCase& c :
         {TCase{"12/04/2025", QDate(2025, 4, 12)}, TCase{"1.4.2026", QDate(2026, 4, 1)},
          TCase{"19-06-2025", QDate(2025, 6, 19)}}) {
        date->setDate(QDate(2025, 1, 31)); // "ven. 31/01/2025"
        ClickCharacter(date, static_cast<int>(date->text().indexOf(QLatin1Char('/'))) - 1);
        Input.Type(c.Typed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return date->date() == c.Date; }, 2000))
            << c.Typed << ": " << date->date().toString(Qt::ISODate).toStdString();
        EXPECT_EQ(Focused(), "dedDate") << c.Typed;
        EXPECT_EQ(first->time(), QTime(8, 0)) << c.Typed << ": the first start is untouched";
    }

    auto* details = Find<QLineEdit>("edtDetails");
    ClickAt(details, details->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return details->hasFocus(); }, 3000));
    Tab();
    ASSERT_EQ(Focused(), "dedDate");
    Input.Type("03/05/2025");
    EXPECT_TRUE(QTest::qWaitFor([&] { return date->date() == QDate(2025, 5, 3); }, 2000))
        << date->date().toString(Qt::ISODate).toStdString();
    EXPECT_EQ(Focused(), "dedDate");

    for (const auto& [typed, time] :
         {std::pair{"9h05", QTime(9, 5)}, std::pair{"10.30", QTime(10, 30)}}) {
        ClickCharacter(first, 0);
        Input.Type(typed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return first->time() == time; }, 2000))
            << typed << ": " << first->time().toString().toStdString();
        EXPECT_EQ(Focused(), "tedFirstStart") << typed;
    }
    EXPECT_EQ(date->date().toString(Qt::ISODate), "2025-05-03") << "the times left the date alone";
}

// Every caption with an accented capital, on every page, shows its accent whole: the ink the
// label shows is as tall as the text drawn with room around it, and stays off its edges.
TEST_F(XDepartsTest, AccentedCapitalsAreNotCut) {
    Find<QAction>("actLoad")->trigger();
    int checked = 0;
    for (int page = 0; page < 4; ++page) {
        ChoosePage(page);
        QTest::qWait(200);
        for (QLabel* label : Form->findChildren<QLabel*>()) {
            if (!label->isVisible() || !HasAccentedCapital(label->text())) continue;
            // As the window draws it, on the page's own background.
            const QImage picture =
                Form->grab(QRect(label->mapTo(Form.get(), QPoint()), label->size())).toImage();
            const auto [top, bottom] = InkRows(picture);
            const std::string name = label->objectName().toStdString();
            EXPECT_GT(top, 0) << name << ": ink on its top edge";
            EXPECT_LT(bottom, picture.height() - 1) << name << ": ink on its bottom edge";
            EXPECT_GE(bottom - top + 1, WholeInkHeight(label->text(), label->font()) - 1)
                << name << ": the text is cut";
            ++checked;
        }
    }
    EXPECT_GE(checked, 2) << "\"Écart minimal cavalier\" and \"Écart minimal cheval\" at least";
    // The table's header too: "Écart cavalier", "Écart cheval".
    auto* header = Find<QTableView>("tblStart")->horizontalHeader();
    for (const int column : {6, 7}) {
        const QRect section(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                            header->height());
        const QRect drawn(header->viewport()->mapTo(Form.get(), section.topLeft()), section.size());
        const auto [top, bottom] = InkRows(Form->grab(drawn).toImage());
        EXPECT_GT(top, 0) << "header " << column;
    }
    QDir().mkpath(SCREENSHOT_DIR);
    Form->grab().save(QString(SCREENSHOT_DIR) + "/x-departs.png");
}

// The keyboard focus shows, in the dark look: a frame around each list of "Ordre" that has it,
// and around each button of "Départs"; Tab goes down the settings, then the buttons, then the
// table.
TEST_F(XDepartsTest, FocusShowsInTheListsAndOnTheButtonsAndTabGoesDownThePage) {
    Find<QAction>("actLoad")->trigger();
    ChoosePage(0);
    auto* deep = Find<QSpinBox>("sedDeep");
    ClickAt(deep, deep->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return deep->hasFocus(); }, 3000));
    const QColor frame(Style::FocusFrame);
    QDir().mkpath(SCREENSHOT_DIR);
    for (const char* name : {"lstJks", "lstCvs", "lstPass"}) {
        auto* list = Find<QListWidget>(name);
        const QImage without = list->grab().toImage();
        EXPECT_EQ(Pixels(without, frame), 0) << name;
        Tab();
        ASSERT_EQ(Focused(), name);
        QTest::qWait(100);
        const QImage with = list->grab().toImage();
        EXPECT_NE(with, without) << name << ": the focus shows";
        // A frame all around: the top row and the left column in the focus colour.
        EXPECT_GE(Pixels(with.copy(0, 0, with.width(), 1), frame), with.width() - 2) << name;
        EXPECT_GE(Pixels(with.copy(0, 0, 1, with.height()), frame), with.height() - 2) << name;
        EXPECT_GE(ContrastRatio(frame, QColor(Style::ControlBackground)), 3.0);
        Form->grab().save(QString(SCREENSHOT_DIR) + "/x-focus-" + name + ".png");
    }

    ChoosePage(3);
    auto* title = Find<QLineEdit>("edtTitle");
    ClickAt(title, title->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->hasFocus(); }, 3000));
    // "Retirer" waits for a break to be chosen; of each pair of choices Tab goes to the one
    // chosen, the arrows to the other.
    const QStringList expected = {
        "edtDetails",   "dedDate",         "tedFirstStart", "seIntervalMin",   "seIntervalSec",
        "seRiderGap",   "cbxRiderGapUnit", "seHorseGap",    "cbxHorseGapUnit", "lstBreaks",
        "seBreakAfter", "seBreakMinutes",  "btnBreakAdd",   "btnDocStartList", "btnStewards",
        "btnPrint",     "btnExportPdf",    "btnExportCsv",  "btnExportHtml",   "tblStart"};
    QTest::qWait(300);
    QStringList order;
    for (int k = 0; k < expected.size(); ++k) {
        Tab();
        order << Focused();
        if (Focused() == "btnStewards") {
            // The arrows within a pair: the other choice, chosen; Tab goes on from it.
            Input.Key(XKey::Right);
            EXPECT_TRUE(QTest::qWaitFor([&] { return Focused() == "btnPosted"; }, 2000));
            EXPECT_TRUE(Find<QToolButton>("btnPosted")->isChecked());
            order.back() = "btnStewards";
        }
        if (auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget())) {
            QTest::qWait(100);
            const QImage picture = button->grab().toImage();
            EXPECT_GE(Pixels(picture.copy(0, 0, picture.width(), 1), frame), picture.width() - 2)
                << Focused().toStdString() << ": its frame shows the focus";
            if (Focused() == "btnExportPdf")
                Form->grab().save(QString(SCREENSHOT_DIR) + "/x-focus-btnExportPdf.png");
        }
    }
    EXPECT_EQ(order, expected);
}

// A title typed with real keys is one step of the history: the title bar's star comes with it,
// and Ctrl+Z outside the box (in the table) takes the whole title back, Ctrl+Shift+Z brings it
// again.
TEST_F(XDepartsTest, ATitleTypedIsOneStepThatCtrlZUndoes) {
    Find<QAction>("actLoad")->trigger();
    ChoosePage(3);
    const QString clean = QStringLiteral("Concours équestre");
    ASSERT_EQ(Form->windowTitle(), clean);
    auto* title = Find<QLineEdit>("edtTitle");
    ClickAt(title, title->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->hasFocus(); }, 3000));
    Input.Type("grand prix");
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->text() == "grand prix"; }, 3000))
        << title->text().toStdString();
    EXPECT_EQ(Form->windowTitle(), clean + " *");

    auto* table = Find<QTableView>("tblStart");
    ClickAt(table->viewport(), table->viewport()->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->hasFocus(); }, 3000));
    Input.Key('z', {XKey::Control});
    EXPECT_TRUE(QTest::qWaitFor([&] { return title->text().isEmpty(); }, 3000))
        << "one Ctrl+Z for the whole title: " << title->text().toStdString();
    EXPECT_EQ(Form->windowTitle(), clean);
    Input.Key('z', {XKey::Control, XKey::Shift});
    EXPECT_TRUE(QTest::qWaitFor([&] { return title->text() == "grand prix"; }, 3000))
        << title->text().toStdString();
    EXPECT_EQ(Form->windowTitle(), clean + " *");
    EXPECT_EQ(Focused(), "tblStart");
}
