/*
 * Each question is shown as a modal QMessageBox with French buttons added by hand, and the button
 * clicked becomes a bool or an answer enum. Each box sets the button that Enter presses and the
 * button that Escape or the close button counts as. In the three-way boxes, anything other than
 * the first two buttons falls back to the last answer. The new-passage question runs
 * TAddPassageDialog instead of a message box.
 */
#include "ui/edit_dialogs.h"

#include "ui/add_passage_dialog.h"

#include <QMessageBox>
#include <QPushButton>

bool ConfirmBox(QWidget* parent, const QString& title, const QString& text) {
    // NoButton starts the box with no standard buttons, so only the buttons added below appear.
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Non"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    // When the box is closed by Escape or its close button, Qt reports the escape button as
    // clicked, so those count as "Non".
    return box.clickedButton() == yes;
}

bool ConfirmRewriteBox(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton* replace = box.addButton(QStringLiteral("Remplacer"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    // Cancel is both the default and the escape button, so Enter, Escape and the close button all
    // keep the file; only a click on "Remplacer" returns true.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == replace;
}

std::optional<TNewPassageInput> AskNewPassageBox(QWidget* parent,
                                                 const TNewPassageRequest& request) {
    TAddPassageDialog dialog(request, parent);
    // Any result other than Accepted gives no entry, and Entry() is read only from an accepted
    // dialog.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Entry();
}

namespace {

// "Sauvegarder" first and by default, then going on without saving, then staying as it is.
TCloseAnswer AskSaveBox(QWidget* parent, const QString& title, const QString& text,
                        const QString& goOn, const QString& stay) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(QStringLiteral("Sauvegarder"), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(goOn, QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(stay, QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(keep);
    box.exec();
    // Escape and the close button click `keep`, so every answer other than the first two buttons
    // ends as Stay.
    if (box.clickedButton() == save) return TCloseAnswer::Save;
    if (box.clickedButton() == quit) return TCloseAnswer::Quit;
    return TCloseAnswer::Stay;
}

} // namespace

TCloseAnswer AskSaveOnCloseBox(QWidget* parent, const QString& title, const QString& text) {
    return AskSaveBox(parent, title, text, QStringLiteral("Quitter"), QStringLiteral("Rester"));
}

TCloseAnswer AskSaveBeforeOpenBox(QWidget* parent, const QString& title, const QString& text) {
    // Same three roles: "Ouvrir sans sauvegarder" returns Quit and "Annuler" returns Stay.
    return AskSaveBox(parent, title, text, QStringLiteral("Ouvrir sans sauvegarder"),
                      QStringLiteral("Annuler"));
}

TWithdrawAnswer AskWithdrawalBox(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* keep = box.addButton(QStringLiteral("Forfait"), QMessageBox::AcceptRole);
    QPushButton* close = box.addButton(QStringLiteral("Resserrer"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    // Enter answers "Forfait", while Escape and the close button answer "Annuler".
    box.setDefaultButton(keep);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == keep) return TWithdrawAnswer::KeepSlot;
    if (box.clickedButton() == close) return TWithdrawAnswer::CloseUp;
    return TWithdrawAnswer::Cancel;
}
