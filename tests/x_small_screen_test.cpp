// The window on the smallest screen it is made for, 800 x 600, with a desktop panel and the
// window manager's title bar: it opens with its title bar in view, and maximised, each control of
// each page can be reached. Run by the test WindowOnASmallScreen, on a screen of that size.
#include "tests/worked_order.h"
#include "tests/x_input.h"
#include "tests/x_window_fixture.h"
#include "ui/mainform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A panel as high as a desktop's task bar.
constexpr int PanelHeight = 32;

// The visible widgets of the window that carry a name (every control does), but the panels and
// pages that hold them and Qt's own parts of its widgets.
QList<QWidget*> NamedControls(QWidget* window) {
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && !w->objectName().isEmpty() && !w->objectName().startsWith("qt_") &&
            !w->objectName().startsWith("tab") && !w->objectName().startsWith("pnl") &&
            !w->objectName().startsWith("scr") && w->objectName() != "Pages")
            out << w;
    return out;
}

} // namespace

TEST(SmallScreen, EveryControlIsReachableAt800By600WithAPanelAndATitleBar) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        GTEST_SKIP() << "no X display";
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen->size() != QSize(800, 600))
        GTEST_SKIP() << "the screen is not of 800 x 600 (see the test WindowOnASmallScreen)";
    TXPanel panel(PanelHeight);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->availableGeometry().height() == 600 - PanelHeight; }, 5000))
        << "the window manager keeps the panel's room free";
    const QRect free = screen->availableGeometry();

    QTemporaryDir dir;
    const QString order = dir.filePath("order.csv");
    QFile file(order);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(WorkedFile);
    file.close();
    TMainFormSeams seams = XDeskSeams(dir);
    seams.ChooseOpenFile = [order](QWidget*, const TOpenRequest&) { return order; };
    TMainForm form(seams);
    ASSERT_TRUE(ShowActive(form));
    form.findChild<QAction*>("actLoad")->trigger();
    // Lower than it opens elsewhere, so that its frame fits the screen's free room.
    EXPECT_TRUE(QTest::qWaitFor([&] { return free.contains(form.frameGeometry()); }, 3000))
        << "the window in view, title bar included: " << form.frameGeometry().x() << ", "
        << form.frameGeometry().y() << ", " << form.frameGeometry().width() << " x "
        << form.frameGeometry().height();

    form.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form.isMaximized() && free.contains(form.frameGeometry()); }, 5000))
        << "maximised within the screen's free room";
    auto* pages = form.findChild<QTabWidget*>("Pages");
    // Posted, so that the page "Journée" shows its changes and versions too.
    form.findChild<QToolButton*>("btnPublish")->click();
    QDir().mkpath(SCREENSHOT_DIR);
    int checked = 0;
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QTest::qWait(200);
        for (QWidget* w : NamedControls(&form)) {
            const std::string name = w->objectName().toStdString();
            // A control in a part that scrolls is reached by scrolling there.
            for (QWidget* up = w->parentWidget(); up != nullptr; up = up->parentWidget())
                if (auto* scroll = qobject_cast<QScrollArea*>(up);
                    scroll != nullptr && scroll->viewport()->isAncestorOf(w)) {
                    scroll->ensureWidgetVisible(w, 0, 0);
                    const QRect shown(w->mapTo(scroll->viewport(), QPoint()), w->size());
                    EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
                        << name << " scrolled into view";
                    break;
                }
            const QRect drawn(w->mapTo(&form, QPoint()), w->size());
            EXPECT_TRUE(form.rect().contains(drawn))
                << name << " on page " << page << ": " << drawn.y() << " + " << drawn.height()
                << " in a window " << form.height() << " high";
            ++checked;
        }
        form.grab().save(QStringLiteral(SCREENSHOT_DIR "/x-small-screen-%1.png").arg(page));
    }
    EXPECT_GE(checked, 60);
}
