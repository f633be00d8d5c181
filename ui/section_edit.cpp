#include "ui/section_edit.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {

class TSectionClick : public QObject {
  public:
    TSectionClick(QDateTimeEdit* edit, QLineEdit* text) : QObject(edit), Edit(edit), Box(text) {}

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        const bool left = event->type() == QEvent::MouseButtonRelease &&
                          static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (left)
            // Once the box has placed its caret and its current section from the click; a
            // selection dragged with the mouse is the user's own and stays.
            QTimer::singleShot(0, this, [edit = QPointer(Edit), box = QPointer(Box)] {
                if (edit == nullptr || box == nullptr || box->hasSelectedText()) return;
                edit->setSelectedSection(edit->currentSection());
            });
        return false;
    }

  private:
    QDateTimeEdit* Edit;
    QLineEdit* Box;
};

} // namespace

void SelectSectionOnClick(QDateTimeEdit* edit) {
    auto* text = edit->findChild<QLineEdit*>();
    if (text == nullptr) return;
    text->installEventFilter(new TSectionClick(edit, text));
}

TTimeBox::TTimeBox(QWidget* parent) : QTimeEdit(parent) {
    SelectSectionOnClick(this);
}

bool TTimeBox::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}

TDateBox::TDateBox(QWidget* parent) : QDateEdit(parent) {
    SelectSectionOnClick(this);
}

bool TDateBox::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}
