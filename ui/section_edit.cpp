#include "ui/section_edit.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// Which sections of a display format hold numbers ("dd", "MM", "yyyy", "HH"...) rather than
// words ("ddd", "MMMM"), in the order the box numbers them.
std::vector<bool> NumericSections(const QString& format) {
    static const QString Letters = QStringLiteral("dMyHhmszaApPt");
    std::vector<bool> numeric;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            // Quoted text is shown as it is.
            const qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (!Letters.contains(c)) {
            ++i;
            continue;
        }
        qsizetype n = 1;
        while (i + n < format.size() && format[i + n] == c)
            ++n;
        const bool word = ((c == QLatin1Char('d') || c == QLatin1Char('M')) && n >= 3) ||
                          QStringLiteral("aApPt").contains(c);
        numeric.push_back(!word);
        i += n;
    }
    return numeric;
}

class TSectionTyping : public QObject {
  public:
    TSectionTyping(QDateTimeEdit* edit, QLineEdit* text) : QObject(edit), Edit(edit), Box(text) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == Box) {
            if (event->type() == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                Clicked();
            return false;
        }
        switch (event->type()) {
        case QEvent::FocusIn:
            Typed = -1;
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason)
                // Once the box has chosen its first section: the day rather than its name.
                QTimer::singleShot(0, this, [this] {
                    if (Edit->hasFocus() && !Numeric(Edit->currentSectionIndex())) ChooseAfter(0);
                });
            return false;
        case QEvent::KeyPress:
            return KeyPressed(static_cast<QKeyEvent*>(event));
        default:
            return false;
        }
    }

  private:
    void Clicked() {
        Typed = -1;
        // Once the box has placed its caret and its current section from the click; a selection
        // dragged with the mouse is the user's own and stays.
        QTimer::singleShot(0, this, [edit = QPointer(Edit), box = QPointer(Box)] {
            if (edit == nullptr || box == nullptr || box->hasSelectedText()) return;
            edit->setSelectedSection(edit->currentSection());
        });
    }

    [[nodiscard]] bool Numeric(int section) const {
        const std::vector<bool> numeric = NumericSections(Edit->displayFormat());
        if (static_cast<int>(numeric.size()) != Edit->sectionCount()) return true;
        return section >= 0 && section < Edit->sectionCount() &&
               numeric[static_cast<std::size_t>(section)];
    }

    // Chooses the first section of numbers from `from` on; false when there is none.
    bool ChooseAfter(int from) {
        for (int s = std::max(from, 0); s < Edit->sectionCount(); ++s)
            if (Numeric(s)) {
                Edit->setCurrentSectionIndex(s);
                // A step of nothing selects the current section whole.
                Edit->stepBy(0);
                return true;
            }
        return false;
    }

    [[nodiscard]] bool IsSeparator(QChar c) const {
        if (c.isDigit() || !c.isPrint()) return false;
        // "10h30", where the box has hours.
        if (c.toLower() == QLatin1Char('h'))
            return Edit->displayedSections().testFlag(QDateTimeEdit::HourSection);
        return !c.isLetter();
    }

    bool KeyPressed(QKeyEvent* key) {
        const Qt::KeyboardModifiers chord =
            key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier);
        const QString text = key->text();
        if (text.size() != 1 || chord != Qt::NoModifier) {
            // Shift or AltGr held for the next character keeps the section typed.
            const bool held = key->key() == Qt::Key_Shift || key->key() == Qt::Key_AltGr ||
                              key->key() == Qt::Key_Control || key->key() == Qt::Key_Alt ||
                              key->key() == Qt::Key_Meta;
            if (!held) Typed = -1;
            return false;
        }
        const QChar c = text[0];
        if (c.isDigit()) {
            if (!Numeric(Edit->currentSectionIndex())) ChooseAfter(Edit->currentSectionIndex());
            Typed = Edit->currentSectionIndex();
            return false; // the box types it
        }
        if (!IsSeparator(c)) {
            Typed = -1;
            return false;
        }
        // The digits typed so far are the section's value; the box may already have moved on to
        // the next section when they filled it.
        Edit->interpretText();
        const int from = (Typed >= 0 ? Typed : Edit->currentSectionIndex()) + 1;
        Typed = -1;
        ChooseAfter(from);
        return true;
    }

    QDateTimeEdit* Edit;
    QLineEdit* Box;
    // The section digits were last typed into, until a key other than a digit or a separator.
    int Typed = -1;
};

} // namespace

void TypeBySections(QDateTimeEdit* edit) {
    auto* text = edit->findChild<QLineEdit*>();
    if (text == nullptr) return;
    auto* typing = new TSectionTyping(edit, text);
    edit->installEventFilter(typing);
    text->installEventFilter(typing);
}

TTimeBox::TTimeBox(QWidget* parent) : QTimeEdit(parent) {
    TypeBySections(this);
}

bool TTimeBox::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}

TDateBox::TDateBox(QWidget* parent) : QDateEdit(parent) {
    TypeBySections(this);
}

bool TDateBox::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}
