/*
 * Builds test class files and compares orders, and sets up the window tests' fixture. SetUp gives
 * the window seams whose lambdas log each request, question and pause into the fixture's fields
 * and return the answers held there. A test sets those answers first, then triggers an action.
 * Load writes the bytes as "order.csv" in the temporary folder and points the open chooser at that
 * file.
 */
#include "tests/ui_fixture.h"

#include "tests/support/csv_fixtures.h"

#include <QFile>
#include <QListWidget>
#include <QPrinter>
#include <QSettings>

#include <algorithm>

QByteArray ManyPassages(int n) {
    QByteArray file;
    for (int k = 0; k < n; ++k)
        file += QByteArray::number(k) + ";R;" + QByteArray::number(k % 9) + ";H\r\n";
    return file;
}

QByteArray TightClass() {
    return QByteArray::fromStdString(CrossedClassFile(256, "R", "H"));
}

std::vector<std::pair<int32_t, int32_t>> SortedPassages(const TCompetition& c) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t k = 0; k < c.NbPass; ++k)
        out.emplace_back(c.Passes[k].Jk, c.Passes[k].Cv);
    // Sorting drops the running order, so two orders of the same passages compare equal.
    std::sort(out.begin(), out.end());
    return out;
}

void FormTest::SetUp() {
    TMainFormSeams s;
    // Each lambda reads the fixture's fields when it is called, so a test may change NextOpen or
    // an answer after SetUp.
    s.ChooseOpenFile = [this](QWidget*, const TOpenRequest& r) {
        OpenRequests.push_back(r);
        return NextOpen;
    };
    s.ChooseSaveFile = [this](QWidget*, const TSaveRequest& r) {
        SaveRequests.push_back(r);
        return NextSave;
    };
    s.ShowError = [this](QWidget*, const QString&, const QString& text) { Errors << text; };
    // No time passes: the wait is logged, and OnPause lets a test act at that moment.
    s.Pause = [this](int ms) {
        Pauses.push_back(ms);
        if (OnPause) OnPause();
    };
    // The real reading of the keyboard: the modifiers of the event being handled.
    s.CtrlDown = TMainFormSeams::Desktop().CtrlDown;
    // A fixed clock and tick count keep texts that show the time the same on every run.
    s.Now = [] { return QDateTime(QDate(2024, 3, 7), QTime(9, 5)); };
    s.TickCount = [] { return 1234u; };
    s.LocaleSeparators = [this] { return Locale; };
    s.Confirm = [this](QWidget*, const QString&, const QString& text) {
        Confirmations << text;
        return ConfirmAnswer;
    };
    s.AskWithdrawal = [this](QWidget*, const QString&, const QString& text) {
        WithdrawQuestions << text;
        return WithdrawAnswer;
    };
    s.AskNewPassage = [this](QWidget*, const TNewPassageRequest& r) {
        PassageRequests.push_back(r);
        return NextPassage;
    };
    s.AskSaveOnClose = [this](QWidget*, const QString&, const QString& text) {
        CloseQuestions << text;
        return CloseAnswer;
    };
    s.AskSaveBeforeOpen = [this](QWidget*, const QString&, const QString& text) {
        OpenQuestions << text;
        return OpenAnswer;
    };
    s.ConfirmRewrite = [this](QWidget*, const QString&, const QString& text) {
        RewriteQuestions << text;
        return RewriteAnswer;
    };

    // The start list's settings in the test's folder, never the user's; the print dialog
    // answered with a PDF printer there, or cancelled when PrintFile is empty.
    s.SettingsFile = [this] { return Dir.filePath("settings.ini"); };
    s.SetUpPrinter = [this](QWidget*, QPrinter& printer) {
        ++PrintDialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PrintFile);
        // False stands for a cancelled dialog, when no PDF file is set.
        return !PrintFile.isEmpty();
    };
    FormSeams = s;

    Form = std::make_unique<TMainForm>(s);
}

void FormTest::TearDown() {
    // Form lives in the base class, which is destroyed after Dir and the fields the lambdas use;
    // resetting it here removes the window while they still exist.
    Form.reset();
}

void FormTest::Show() {
    Form->show();
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
}

QString FormTest::WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = Dir.filePath(name);
    QFile f(path);
    // A failed open is recorded but the path is still returned; the file closes when f leaves
    // scope, before the caller loads it.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

void FormTest::Load(const QByteArray& bytes) {
    // Every Load writes the same name, so a later load overwrites the earlier file.
    NextOpen = WriteFile("order.csv", bytes);
    Action("actLoad")->trigger();
}

std::vector<QString> FormTest::Lines(const QListWidget* list) const {
    std::vector<QString> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text());
    return out;
}

std::vector<int> FormTest::SelectedRows(const QListWidget* list) const {
    std::vector<int> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) out.push_back(i);
    return out;
}

void FormTest::ClickLine(QListWidget* list, int row) {
    const QPoint centre = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}
