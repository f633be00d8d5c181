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
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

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

TEST_F(XStartListTest, ControlEOptimisesTheGapsFromThePageDeparts) {
    Find<QAction>("actLoad")->trigger();
    QTabBar* tabs = Find<QTabWidget>("Pages")->tabBar();
    ClickAt(tabs, tabs->tabRect(3).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Find("tabDeparts")->isVisible(); }, 3000));
    Input.Key(XKey::LetterE, {XKey::Control});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->IsBusy(); }, 3000)) << "the key started it";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IsBusy(); }, 30000));
    // Alice's three rides within 8 minutes 45: short gaps no order avoids at 10 minutes apart.
    EXPECT_TRUE(Find<QLabel>("lblStartSummary")
                    ->text()
                    .startsWith(QStringLiteral("Écarts courts inévitables : ")))
        << Find<QLabel>("lblStartSummary")->text().toStdString();
}
