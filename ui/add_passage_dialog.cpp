/*
 * Builds the dialog for a new passage and keeps its Ajouter button in step with what is typed.
 * Each edit of a bib box runs NumberEdited, which looks the number up through the request and
 * fills in or takes back the name. NumberEdited then runs Check. Each edit of a name box runs
 * Check directly. Check shows Refusal's reason under the form and enables Ajouter only when Entry
 * yields a passage.
 */
#include "ui/add_passage_dialog.h"

#include "csv/runorder.h"
#include "ui/display_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// The QByteArray keeps the UTF-8 bytes alive while CheckBibNumber reads the view. On
// TBibFault::None, value holds the parsed number, which BibNumber relies on.
TBibFault BibFault(const QLineEdit* box, int32_t& value) {
    const QByteArray text = box->text().toUtf8();
    return CheckBibNumber(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                          value);
}

std::optional<int32_t> BibNumber(const QLineEdit* box) {
    int32_t value = 0;
    if (BibFault(box, value) != TBibFault::None) return std::nullopt;
    return value;
}

// Why a typed bib number is refused, naming the box and what is in it; empty when it is a bib
// number or nothing is typed yet.
QString BibRefusal(const QLineEdit* box, const QString& whose) {
    int32_t value = 0;
    const TBibFault fault = BibFault(box, value);
    // Blank gives no message, so an empty box says nothing before anything is typed.
    if (fault == TBibFault::None || fault == TBibFault::Blank) return {};
    constexpr int Shown = 24;
    QString typed = box->text().trimmed();
    // Long input is cut so the sentence stays short: 30 typed characters show as the first 24
    // followed by an ellipsis.
    if (typed.size() > Shown) typed = typed.left(Shown) + QStringLiteral("…");
    const QString head = QStringLiteral("Dossard ") + whose + QStringLiteral(" « ") + typed +
                         QStringLiteral(" » : ");
    // Every fault other than Reserved and OutOfRange reads as "not an integer".
    switch (fault) {
    case TBibFault::Reserved:
        return head + QStringLiteral("-1 ne peut pas être un dossard.");
    case TBibFault::OutOfRange:
        return head + QStringLiteral("trop grand, de -2147483648 à 2147483647.");
    default:
        return head + QStringLiteral("un nombre entier est attendu.");
    }
}

bool Blank(const QLineEdit* box) {
    return box->text().trimmed().isEmpty();
}

// Characters that would end the file's line, or the file itself, when written.
bool EndsALine(QChar c) {
    return c == u'\r' || c == u'\n' || c == QChar(26);
}

bool Writable(const QString& name) {
    return std::none_of(name.begin(), name.end(), EndsALine);
}

} // namespace

TAddPassageDialog::TAddPassageDialog(TNewPassageRequest request, QWidget* parent)
    : QDialog(parent), Request(std::move(request)) {
    setObjectName("dlgAddPassage");
    setWindowTitle(QStringLiteral("Ajouter un passage"));
    auto* form = new QFormLayout(this);
    const auto box = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    // Filled starts null, so NumberEdited takes nothing back until a name has been filled in from
    // the order.
    Rider = {box("edtJkNum"), box("edtJkName"), {}};
    Horse = {box("edtCvNum"), box("edtCvName"), {}};
    for (QLineEdit* num : {Rider.Num, Horse.Num})
        num->setPlaceholderText(QStringLiteral("nombre entier"));
    // Room for a name of the usual length.
    for (QLineEdit* name : {Rider.Name, Horse.Name})
        name->setMinimumWidth(240);
    form->addRow(QStringLiteral("Dossard cavalier"), Rider.Num);
    form->addRow(QStringLiteral("Cavalier"), Rider.Name);
    form->addRow(QStringLiteral("Dossard cheval"), Horse.Num);
    form->addRow(QStringLiteral("Cheval"), Horse.Name);
    lblWhy = new QLabel(this);
    lblWhy->setObjectName("lblWhy");
    lblWhy->setWordWrap(true);
    form->addRow(lblWhy);
    Form = form;
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ajouter"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    form->addRow(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // RiderName or HorseName may hold no function; NumberEdited tests the lookup before calling
    // it.
    connect(Rider.Num, &QLineEdit::textChanged, this,
            [this] { NumberEdited(Rider, Request.RiderName); });
    connect(Horse.Num, &QLineEdit::textChanged, this,
            [this] { NumberEdited(Horse, Request.HorseName); });
    for (QLineEdit* name : {Rider.Name, Horse.Name})
        connect(name, &QLineEdit::textChanged, this, &TAddPassageDialog::Check);
    // Run once with every box empty: BibNumber finds no number, so Ajouter starts disabled and the
    // reason row starts hidden.
    Check();
}

void TAddPassageDialog::NumberEdited(TPair& pair,
                                     const std::function<std::optional<QString>(int32_t)>& lookup) {
    const std::optional<int32_t> num = BibNumber(pair.Num);
    // The lookup runs only on a valid number and when a lookup function is given. Typing "12a"
    // gives no number, so known is empty, and a name filled in earlier is taken back.
    const std::optional<QString> known = num && lookup ? lookup(*num) : std::nullopt;
    if (known) {
        pair.Name->setText(*known);
        pair.Filled = *known;
    } else if (!pair.Filled.isNull()) {
        // A name is cleared only while it still reads as it was filled in, so a name edited since
        // is kept. Filled is forgotten in either case.
        if (pair.Name->text() == pair.Filled) pair.Name->clear();
        pair.Filled = QString();
    }
    Check();
}

QString TAddPassageDialog::Refusal() const {
    // The first reason found is returned, so a name on two lines hides any bib fault behind it.
    if (!Writable(Rider.Name->text()) || !Writable(Horse.Name->text()))
        return QStringLiteral("Un nom tient sur une ligne.");
    if (Rider.Name->text().contains(QChar::fromLatin1(Request.Separator)))
        return QStringLiteral("Le nom du cavalier ne peut contenir le séparateur « ") +
               SeparatorName(Request.Separator) + QStringLiteral(" ».");
    for (const auto& [box, whose] : {std::pair{Rider.Num, QStringLiteral("du cavalier")},
                                     std::pair{Horse.Num, QStringLiteral("du cheval")}})
        if (QString why = BibRefusal(box, whose); !why.isEmpty()) return why;
    // A name is asked for once both bib numbers are there, so that typing them says nothing.
    if (!BibNumber(Rider.Num) || !BibNumber(Horse.Num)) return {};
    if (Blank(Rider.Name)) return QStringLiteral("Le nom du cavalier est vide.");
    if (Blank(Horse.Name)) return QStringLiteral("Le nom du cheval est vide.");
    return {};
}

void TAddPassageDialog::Check() {
    const QString why = Refusal();
    lblWhy->setText(why);
    // The whole row goes, its spacing with it; the dialog takes the height of what it shows, so
    // that a sentence on two lines is whole and no gap stays where it was.
    Form->setRowVisible(lblWhy, !why.isEmpty());
    // While the dialog is hidden, no resize is done. Once shown, the layout is activated first so
    // that its heights count the label row just shown or hidden.
    if (isVisible()) {
        Form->activate();
        const int height = Form->hasHeightForWidth() ? Form->totalHeightForWidth(width())
                                                     : Form->totalSizeHint().height();
        // The height never goes below the dialog's minimum size hint.
        resize(width(), std::max(height, minimumSizeHint().height()));
    }
    // Entry adds to Refusal the tests Refusal skips while a bib is missing, so a missing number
    // disables Ajouter without any message.
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(Entry().has_value());
}

std::optional<TNewPassageInput> TAddPassageDialog::Entry() const {
    const std::optional<int32_t> jk = BibNumber(Rider.Num);
    const std::optional<int32_t> cv = BibNumber(Horse.Num);
    // Refusal is empty while a bib number is missing, so these explicit tests are what refuse an
    // incomplete passage.
    if (!jk || !cv || Blank(Rider.Name) || Blank(Horse.Name) || !Refusal().isEmpty())
        return std::nullopt;
    return TNewPassageInput{*jk, Rider.Name->text(), *cv, Horse.Name->text()};
}

// The meta-object code of the header, compiled with this file rather than apart.
#include "moc_add_passage_dialog.cpp"
