// Everything the window asks of the desk (dialogs, clock, keyboard, locale, sleeping) goes
// through these functions, so that tests can answer instead of a person.
#pragma once

#include "ui/new_passage.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

// Each dialog starts in Folder, the folder of the last file the window opened, saved or
// exported (empty at first: the working folder).
struct TOpenRequest {
    QString Title;
    QString Filter;
    QString Folder;
};

struct TSaveRequest {
    QString Title;
    QString DefaultSuffix;
    QString ProposedName;
    QString Folder;
};

// Closing, or opening another file, with changes not saved: save them first, go on without
// saving (Quit), or keep the window and its order as they are (Stay).
enum class TCloseAnswer { Save, Quit, Stay };

// A start withdrawn once the day is posted: it keeps its slot as "Forfait" (every later time
// holds), or its class closes up; or nothing is withdrawn.
enum class TWithdrawAnswer { KeepSlot, CloseUp, Cancel };

struct TMainFormSeams {
    // The chosen file, or an empty string when the user cancels.
    std::function<QString(QWidget* parent, const TOpenRequest&)> ChooseOpenFile;
    std::function<QString(QWidget* parent, const TSaveRequest&)> ChooseSaveFile;
    std::function<void(QWidget* parent, const QString& title, const QString& text)> ShowError;
    // The blocking wait after each step of a step-by-step optimisation.
    std::function<void(int ms)> Pause;
    std::function<bool()> CtrlDown;
    std::function<QDateTime()> Now;
    // Milliseconds of a running clock: seeds the test-set generator.
    std::function<uint32_t()> TickCount;
    // The locale's decimal and thousands separators, as the system gives them.
    std::function<std::pair<QString, QString>()> LocaleSeparators;
    // The user's settings file, where preferences are kept between runs; none when empty.
    std::function<QString()> SettingsFile;
    // The print dialog: sets up `printer`; false when the user cancels.
    std::function<bool(QWidget* parent, QPrinter& printer)> SetUpPrinter;

    // Hand edits of the order: a yes-or-no question (true for yes), the passage to add (nothing
    // when the user cancels), and the question when the window closes with changes not saved.
    std::function<bool(QWidget* parent, const QString& title, const QString& text)> Confirm;
    std::function<std::optional<TNewPassageInput>(QWidget* parent, const TNewPassageRequest&)>
        AskNewPassage;
    std::function<TCloseAnswer(QWidget* parent, const QString& title, const QString& text)>
        AskSaveOnClose;
    // The same question before "Ouvrir" replaces an order whose changes are not saved.
    std::function<TCloseAnswer(QWidget* parent, const QString& title, const QString& text)>
        AskSaveBeforeOpen;
    // The withdrawal of a start of a posted day: "Forfait" (the default), "Resserrer" or
    // "Annuler".
    std::function<TWithdrawAnswer(QWidget* parent, const QString& title, const QString& text)>
        AskWithdrawal;
    // Before a save replaces a file whose reading left lines behind: "Remplacer" (true) or
    // "Annuler" (false, the default answer).
    std::function<bool(QWidget* parent, const QString& title, const QString& text)> ConfirmRewrite;

    // The real desk: file dialogs, message boxes, the keyboard, the clock, the system locale,
    // the user's settings and the platform's print dialog.
    static TMainFormSeams Desktop();
};
