#include "ui/seams.h"

#include "ui/edit_dialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QThread>

#include <chrono>

namespace {

QString ChooseOpen(QWidget* parent, const TOpenRequest& r) {
    QFileDialog dialog(parent, r.Title, r.Folder, r.Filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A name that names no file is taken as typed: the load then fails and its error box says
    // why, rather than the dialog refusing it with a message of its own.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

QString ChooseSave(QWidget* parent, const TSaveRequest& r) {
    QFileDialog dialog(parent, r.Title, r.Folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(r.DefaultSuffix);
    // A name that is taken gets Qt's own question before it is replaced.
    dialog.selectFile(r.ProposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

TMainFormSeams TMainFormSeams::Desktop() {
    TMainFormSeams s;
    s.ChooseOpenFile = ChooseOpen;
    s.ChooseSaveFile = ChooseSave;
    s.ShowError = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox::critical(parent, title, text);
    };
    s.Pause = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
    // The modifiers of the input event being handled: the click or the shortcut.
    s.CtrlDown = [] { return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier); };
    s.Now = [] { return QDateTime::currentDateTime(); };
    s.TickCount = [] {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        return static_cast<uint32_t>(ms.count());
    };
    s.LocaleSeparators = [] {
        const QLocale locale = QLocale::system();
        return std::pair{locale.decimalPoint(), locale.groupSeparator()};
    };
    s.Confirm = ConfirmBox;
    s.AskNewPassage = AskNewPassageBox;
    s.AskSaveOnClose = AskSaveOnCloseBox;
    s.AskSaveBeforeOpen = AskSaveBeforeOpenBox;
    s.ConfirmRewrite = ConfirmRewriteBox;
    s.AskWithdrawal = AskWithdrawalBox;
    // The user's settings of this program: ~/.config/Concours/concours.conf on Linux (under
    // $XDG_CONFIG_HOME when it is set), where QSettings keeps them.
    s.SettingsFile = [] {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/Concours/concours.conf");
    };
    s.SetUpPrinter = [](QWidget* parent, QPrinter& printer) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return s;
}
