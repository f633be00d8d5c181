#include "ui/edit_dialogs.h"

#include "ui/add_passage_dialog.h"

#include <QMessageBox>
#include <QPushButton>

bool ConfirmBox(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Non"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

bool ConfirmRewriteBox(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton* replace = box.addButton(QStringLiteral("Remplacer"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == replace;
}

std::optional<TNewPassageInput> AskNewPassageBox(QWidget* parent,
                                                 const TNewPassageRequest& request) {
    TAddPassageDialog dialog(request, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Entry();
}

TCloseAnswer AskSaveOnCloseBox(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(QStringLiteral("Sauvegarder"), QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QStringLiteral("Quitter"), QMessageBox::DestructiveRole);
    QPushButton* stay = box.addButton(QStringLiteral("Rester"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(stay);
    box.exec();
    if (box.clickedButton() == save) return TCloseAnswer::Save;
    if (box.clickedButton() == quit) return TCloseAnswer::Quit;
    return TCloseAnswer::Stay;
}
