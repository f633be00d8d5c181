// The small dialog of "Ajouter…": the rider's and the horse's bib numbers and names of a new
// passage, each name filled in from the order when its bib number is already known.
#pragma once

#include "ui/new_passage.h"

#include <QDialog>

#include <functional>
#include <optional>

class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;

class TAddPassageDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TAddPassageDialog(TNewPassageRequest request, QWidget* parent = nullptr);

    // The passage as typed; nothing while a bib number is not one of the file's, a name is
    // empty (blanks only) or cannot be written to the file.
    [[nodiscard]] std::optional<TNewPassageInput> Entry() const;

  private:
    // One participant's pair of boxes: the bib number, and the name it fills in.
    struct TPair {
        QLineEdit* Num = nullptr;
        QLineEdit* Name = nullptr;
        // The name last filled in from the order; cleared again when the number changes to
        // an unknown one, unless it has been edited since.
        QString Filled;
    };
    void NumberEdited(TPair& pair, const std::function<std::optional<QString>(int32_t)>& lookup);
    void Check();
    // Why the passage cannot be added as typed: a name on two lines or holding the separator, a
    // bib number refused, an empty name; empty when it can, or when a bib number is not typed
    // yet.
    [[nodiscard]] QString Refusal() const;

    TNewPassageRequest Request;
    TPair Rider;
    TPair Horse;
    QLabel* lblWhy = nullptr;
    QFormLayout* Form = nullptr;
    QDialogButtonBox* Buttons = nullptr;
};
