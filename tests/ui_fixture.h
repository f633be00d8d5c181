// A window on the offscreen platform whose dialogs, pauses and clock are answered by the test.
#pragma once

#include "tests/window_controls.h"
#include "tests/worked_order.h"
#include "ui/mainform.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Logs every change of enabled state of the watched widgets, in the order they happen.
class TEnabledLog : public QObject {
  public:
    explicit TEnabledLog(std::initializer_list<QWidget*> widgets) {
        for (QWidget* w : widgets)
            w->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) {
            auto* w = static_cast<QWidget*>(watched);
            Log << w->objectName() + (w->isEnabled() ? "+" : "-");
        }
        return false;
    }
    QStringList Log;
};

// Files of test classes, as the window reads them.
// `n` passages of as many riders on nine horses.
QByteArray ManyPassages(int n);
// 256 passages of 20 riders and 20 horses: at depth 48 close repeats cannot be avoided and no
// search proves its best order in a moment; minimums of an hour cannot all be met.
QByteArray TightClass();

// The order's (rider, horse) indices, sorted: equal when two orders hold the same passages.
std::vector<std::pair<int32_t, int32_t>> SortedPassages(const TCompetition& c);

class FormTest : public ::testing::Test, protected TWindowControls {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the window and makes it active, as shortcuts need.
    void Show();
    QString WriteFile(const QString& name, const QByteArray& bytes);
    // Loads `bytes` through the Open action.
    void Load(const QByteArray& bytes);
    [[nodiscard]] std::vector<QString> Lines(const QListWidget* list) const;
    [[nodiscard]] std::vector<int> SelectedRows(const QListWidget* list) const;
    // A click on a line of a list, in view.
    static void ClickLine(QListWidget* list, int row);

    QTemporaryDir Dir;
    QString NextOpen;
    QString NextSave;
    std::vector<TOpenRequest> OpenRequests;
    std::vector<TSaveRequest> SaveRequests;
    QStringList Errors;
    std::vector<int> Pauses;
    std::function<void()> OnPause;
    std::pair<QString, QString> Locale{".", ","};

    // Hand edits: the answers to the withdrawal's question, to the dialog of "Ajouter…" and to
    // the question on closing with changes not saved, and what each was asked.
    bool ConfirmAnswer = true;
    QStringList Confirmations;
    // The answer to the withdrawal of a start of a posted day, and what was asked.
    TWithdrawAnswer WithdrawAnswer = TWithdrawAnswer::KeepSlot;
    QStringList WithdrawQuestions;
    std::optional<TNewPassageInput> NextPassage;
    std::vector<TNewPassageRequest> PassageRequests;
    TCloseAnswer CloseAnswer = TCloseAnswer::Quit;
    QStringList CloseQuestions;
    // The same question before "Ouvrir" replaces changes not saved; by default they are given up.
    TCloseAnswer OpenAnswer = TCloseAnswer::Quit;
    QStringList OpenQuestions;
    // The question before a save replaces a file whose reading left lines behind.
    bool RewriteAnswer = false;
    QStringList RewriteQuestions;
    // The seams the window was made with, for a second window on the same settings.
    TMainFormSeams FormSeams;
    // Where the print dialog's printer writes its PDF; empty: the dialog is cancelled.
    QString PrintFile;
    int PrintDialogs = 0;
};
