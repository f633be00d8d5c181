// The desktop's answers to the questions of the hand edits: message boxes and the dialog of
// "Ajouter…", in Qt's own look.
#pragma once

#include "ui/seams.h"

// "Oui" or "Non"; true for "Oui".
bool ConfirmBox(QWidget* parent, const QString& title, const QString& text);
std::optional<TNewPassageInput> AskNewPassageBox(QWidget* parent,
                                                 const TNewPassageRequest& request);
// "Remplacer" or "Annuler", the default; true for "Remplacer".
bool ConfirmRewriteBox(QWidget* parent, const QString& title, const QString& text);
// "Sauvegarder", "Quitter" or "Rester"; Escape or the box's close button stay.
TCloseAnswer AskSaveOnCloseBox(QWidget* parent, const QString& title, const QString& text);
// "Sauvegarder", "Ouvrir sans sauvegarder" (Quit) or "Annuler" (Stay); Escape or the box's close
// button cancel.
TCloseAnswer AskSaveBeforeOpenBox(QWidget* parent, const QString& title, const QString& text);
// "Forfait" (the default), "Resserrer" or "Annuler"; Escape or the box's close button cancel.
TWithdrawAnswer AskWithdrawalBox(QWidget* parent, const QString& title, const QString& text);
