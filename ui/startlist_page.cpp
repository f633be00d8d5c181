#include "ui/startlist_page.h"

#include "csv/runorder_file.h"
#include "engine/startlist_texts.h"
#include "startlist/startlist_cells.h"
#include "startlist/startlist_csv.h"
#include "startlist/startlist_html.h"
#include "startlist/startlist_pdf.h"
#include "ui/controls.h"
#include "ui/display_text.h"
#include "ui/settings_file.h"
#include "ui/startlist_model.h"
#include "ui/style.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QSpinBox>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>

#include <algorithm>

namespace {

// The keys of the settings, under this group; values in the forms of the command-line options.
constexpr const char* Group = "startlist/";

// The table's columns at 96 dpi; the two names share what is left.
constexpr std::array<int, StartListColumnCount> ColumnWidths = {36, 62, 66, 0, 66, 0, 62, 62};

std::string Bytes(const QString& text) {
    return text.toUtf8().toStdString();
}

QLabel* Caption(QWidget* parent, const char* name, const QString& text) {
    auto* label = Named(new QLabel(text, parent), name);
    label->setFont(Style::TitleFont());
    return label;
}

QSpinBox* Spin(QWidget* parent, const char* name, int lo, int hi, const QString& suffix,
               const QString& hint) {
    auto* spin = MakeSpin(parent, name, lo, hi, lo, false);
    spin->setSuffix(suffix);
    spin->setFixedHeight(23);
    spin->setToolTip(hint);
    return spin;
}

QToolButton* Button(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* button = Named(new QToolButton(parent), name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFont(Style::ButtonFont(true));
    button->setFixedHeight(30);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// The controls this page adds to the window's look, which its page control's sheet gives the
// others.
QString PageSheet() {
    return QString(R"(
#tabDeparts { background: %1; }
QLineEdit, QTimeEdit { background: %2; color: white; border: none; selection-background-color: #5C5C5C; }
QTimeEdit::up-button, QTimeEdit::down-button { background: #3A3A3A; width: 14px; border: none; }
QTimeEdit::up-button:hover, QTimeEdit::down-button:hover { background: #5C5C5C; }
QTimeEdit::up-arrow { border-left: 4px solid none; border-right: 4px solid none; border-bottom: 5px solid %3; width: 0; height: 0; }
QTimeEdit::down-arrow { border-left: 4px solid none; border-right: 4px solid none; border-top: 5px solid %3; width: 0; height: 0; }
QTableView { background: %2; alternate-background-color: #363636; color: white; border: none; gridline-color: %1; }
QHeaderView::section { background: #3A3A3A; color: white; border: none; border-right: 1px solid %1; padding: 0 4px; }
QTableCornerButton::section { background: #3A3A3A; border: none; }
)")
        .arg(Style::Background, Style::ControlBackground, Style::ButtonText);
}

// Where a break goes among the others, kept in the order of their lines, one per line.
std::vector<TStartBreak>::iterator BreakAt(std::vector<TStartBreak>& breaks, int32_t line) {
    return std::lower_bound(
        breaks.begin(), breaks.end(), line,
        [](const TStartBreak& b, int32_t afterLine) { return b.AfterLine < afterLine; });
}

} // namespace

TStartListPage::TStartListPage(const TCompetition& comp, const TMainFormSeams& seams,
                               const TNumberSeparators& seps, QWidget* parent)
    : QWidget(parent), Comp(comp), Seams(seams), Seps(seps) {
    setObjectName("tabDeparts");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(PageSheet());
    if (Seams.SettingsFile) Store = std::make_unique<TSettingsFile>(Seams.SettingsFile());
    ReadSettings();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 6, 8);
    row->setSpacing(12);
    auto* panel = Named(new QWidget(this), "pnlStartSettings");
    panel->setFixedWidth(212);
    BuildSettings(panel);
    row->addWidget(panel, 0);

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    lblStartSummary = Named(new QLabel(this), "lblStartSummary");
    lblStartSummary->setFont(Style::ValueFont());
    lblStartSummary->setWordWrap(true);
    lblStartSummary->setFixedHeight(40);
    lblStartSummary->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(lblStartSummary);
    BuildTable();
    column->addWidget(tblStart, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    const QString docHint = QStringLiteral("La liste de départ, le titre et la date en tête");
    btnPrint = Button(this, "btnPrint", QStringLiteral("Imprimer…"),
                      QStringLiteral("Imprimer la liste de départ"));
    btnExportPdf = Button(this, "btnExportPdf", QStringLiteral("Exporter PDF…"), docHint);
    btnExportCsv =
        Button(this, "btnExportCsv", QStringLiteral("Exporter CSV…"),
               QStringLiteral("Pour un tableur, avec le séparateur choisi sur la page Régler"));
    btnExportHtml = Button(this, "btnExportHtml", QStringLiteral("Exporter HTML…"),
                           QStringLiteral("Une page à publier, lisible sur un téléphone"));
    for (QToolButton* b : {btnPrint, btnExportPdf, btnExportCsv, btnExportHtml})
        buttons->addWidget(b);
    column->addLayout(buttons);
    row->addLayout(column, 1);

    connect(btnPrint, &QToolButton::clicked, this, &TStartListPage::btnPrintClick);
    connect(btnExportPdf, &QToolButton::clicked, this, &TStartListPage::btnExportPdfClick);
    connect(btnExportCsv, &QToolButton::clicked, this, &TStartListPage::btnExportCsvClick);
    connect(btnExportHtml, &QToolButton::clicked, this, &TStartListPage::btnExportHtmlClick);
    ShowSettings();
}

TStartListPage::~TStartListPage() = default;

void TStartListPage::BuildSettings(QWidget* panel) {
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    const auto section = [column](QWidget* caption, QWidget* control) {
        column->addSpacing(5);
        column->addWidget(caption);
        if (control != nullptr) column->addWidget(control);
    };

    edtTitle = Named(new QLineEdit(panel), "edtTitle");
    edtTitle->setFont(Style::EditFont(false));
    edtTitle->setFixedHeight(23);
    edtTitle->setToolTip(QStringLiteral("En tête de la liste imprimée et des exports"));
    section(Caption(panel, "lbl_Title", QStringLiteral("Titre")), edtTitle);

    tedFirstStart = Named(new QTimeEdit(panel), "tedFirstStart");
    tedFirstStart->setDisplayFormat(QStringLiteral("HH:mm"));
    tedFirstStart->setFrame(false);
    tedFirstStart->setAlignment(Qt::AlignCenter);
    tedFirstStart->setFont(Style::EditFont(false));
    tedFirstStart->setFixedSize(96, 23);
    tedFirstStart->setToolTip(QStringLiteral("Heure du premier départ"));
    section(Caption(panel, "lbl_FirstStart", QStringLiteral("Premier départ")), tedFirstStart);

    const QString intervalHint = QStringLiteral("De 10 s à 30 min entre deux départs");
    seIntervalMin = Spin(panel, "seIntervalMin", 0, MaxStartInterval / SecondsPerMinute,
                         QStringLiteral(" min"), intervalHint);
    seIntervalSec = Spin(panel, "seIntervalSec", 0, 59, QStringLiteral(" s"), intervalHint);
    seIntervalSec->setSingleStep(5);
    auto* interval = new QHBoxLayout;
    interval->setSpacing(6);
    for (QSpinBox* spin : {seIntervalMin, seIntervalSec}) {
        // Typed values are taken when complete: "45" must not pass through "4 s", below 10 s.
        spin->setKeyboardTracking(false);
        interval->addWidget(spin);
    }
    section(Caption(panel, "lbl_Interval", QStringLiteral("Temps par départ")), nullptr);
    column->addLayout(interval);

    seRiderGap = Spin(panel, "seRiderGap", 0, MaxGapMinutes, QStringLiteral(" min"),
                      QStringLiteral("Un cavalier qui repart plus tôt est signalé ; 0 : jamais"));
    seHorseGap = Spin(panel, "seHorseGap", 0, MaxGapMinutes, QStringLiteral(" min"),
                      QStringLiteral("Un cheval qui repart plus tôt est signalé ; 0 : jamais"));
    section(Caption(panel, "lbl_RiderGap", QStringLiteral("Écart minimal cavalier")), seRiderGap);
    section(Caption(panel, "lbl_HorseGap", QStringLiteral("Écart minimal cheval")), seHorseGap);

    lstBreaks = Named(new QListWidget(panel), "lstBreaks");
    lstBreaks->setFont(Style::ButtonFont(false));
    lstBreaks->setSelectionMode(QAbstractItemView::SingleSelection);
    section(Caption(panel, "lbl_Breaks", QStringLiteral("Pauses")), lstBreaks);
    seBreakAfter =
        Spin(panel, "seBreakAfter", 1, 1, {}, QStringLiteral("La pause suit le passage de ce n°"));
    seBreakAfter->setPrefix(QStringLiteral("après n° "));
    seBreakMinutes = Spin(panel, "seBreakMinutes", MinBreakMinutes, MaxBreakMinutes,
                          QStringLiteral(" min"), QStringLiteral("Durée de la pause"));
    seBreakMinutes->setValue(15);
    auto* breakAt = new QHBoxLayout;
    breakAt->setSpacing(6);
    breakAt->addWidget(seBreakAfter, 3);
    breakAt->addWidget(seBreakMinutes, 2);
    column->addLayout(breakAt);
    btnBreakAdd = Button(panel, "btnBreakAdd", QStringLiteral("Ajouter"),
                         QStringLiteral("Ajouter cette pause, ou changer sa durée"));
    btnBreakRemove = Button(panel, "btnBreakRemove", QStringLiteral("Retirer"),
                            QStringLiteral("Retirer la pause choisie"));
    btnBreakRemove->setEnabled(false);
    auto* breakButtons = new QHBoxLayout;
    breakButtons->setSpacing(6);
    breakButtons->addWidget(btnBreakAdd);
    breakButtons->addWidget(btnBreakRemove);
    column->addLayout(breakButtons);

    connect(edtTitle, &QLineEdit::textChanged, this, &TStartListPage::edtTitleChange);
    connect(tedFirstStart, &QTimeEdit::timeChanged, this, &TStartListPage::tedFirstStartChange);
    for (QSpinBox* spin : {seIntervalMin, seIntervalSec})
        connect(spin, &QSpinBox::valueChanged, this, &TStartListPage::seIntervalChange);
    for (QSpinBox* spin : {seRiderGap, seHorseGap})
        connect(spin, &QSpinBox::valueChanged, this, &TStartListPage::seGapChange);
    connect(btnBreakAdd, &QToolButton::clicked, this, &TStartListPage::btnBreakAddClick);
    connect(btnBreakRemove, &QToolButton::clicked, this, &TStartListPage::btnBreakRemoveClick);
    connect(lstBreaks, &QListWidget::itemSelectionChanged, this,
            [this] { btnBreakRemove->setEnabled(!lstBreaks->selectedItems().isEmpty()); });
}

void TStartListPage::BuildTable() {
    tblStart = Named(new QTableView(this), "tblStart");
    const QFont font = Style::ButtonFont(false);
    tblStart->setFont(font);
    Model = new TStartListModel(font, this);
    tblStart->setModel(Model);
    tblStart->setSelectionMode(QAbstractItemView::NoSelection);
    tblStart->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblStart->setAlternatingRowColors(true);
    tblStart->setShowGrid(false);
    tblStart->setWordWrap(false);
    tblStart->setTextElideMode(Qt::ElideRight);
    tblStart->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tblStart->verticalHeader()->hide();
    // Rows of one height: 256 of them lay out without measuring any.
    tblStart->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tblStart->verticalHeader()->setDefaultSectionSize(22);
    QHeaderView* header = tblStart->horizontalHeader();
    header->setFont(Style::ButtonFont(true));
    header->setFixedHeight(38);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    for (std::size_t col = 0; col < StartListColumnCount; ++col) {
        const int c = static_cast<int>(col);
        if (ColumnWidths[col] == 0) {
            header->setSectionResizeMode(c, QHeaderView::Stretch);
        } else {
            header->setSectionResizeMode(c, QHeaderView::Fixed);
            header->resizeSection(c, ColumnWidths[col]);
        }
    }
    tblStart->setToolTip(QStringLiteral("Les écarts sous le minimum sont marqués « ! »"));
    connect(Model, &TStartListModel::LayoutReplaced, this, [this] {
        tblStart->clearSpans();
        const int span = static_cast<int>(StartListColumnCount) - TStartListModel::BreakSpanStart;
        for (int r = 0; r < Model->rowCount(); ++r)
            if (Model->IsBreakRow(r))
                tblStart->setSpan(r, TStartListModel::BreakSpanStart, 1, span);
    });
}

void TStartListPage::ReadSettings() {
    if (!Store) return;
    const auto text = [this](const char* key) {
        return Bytes(Store->Value(QString::fromLatin1(Group) + key).toString());
    };
    Settings.Title = text("title");
    int32_t value = 0;
    // The window sets the first start to the minute.
    if (ParseClockTime(text("firstStart"), value)) Settings.FirstStart = value - value % 60;
    if (ParseStartInterval(text("interval"), value)) Settings.Interval = value;
    if (ParseGapMinutes(text("riderGap"), value)) Settings.RiderGapMinutes = value;
    if (ParseGapMinutes(text("horseGap"), value)) Settings.HorseGapMinutes = value;
    const QStringList breaks = Utf8Text(text("breaks")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& b : breaks) {
        TStartBreak brk;
        if (ParseStartBreak(Bytes(b), brk)) PutStartBreak(Settings.Breaks, brk);
    }
}

void TStartListPage::WriteSetting(const char* key, const QVariant& value) {
    if (!Store || Store->SetValue(QString::fromLatin1(Group) + key, value) || StoreFailed) return;
    StoreFailed = true;
    Seams.ShowError(window(), window()->windowTitle(),
                    QStringLiteral("Réglages non enregistrés\n") + Store->Error());
}

void TStartListPage::WriteBreaks() {
    QStringList texts;
    for (const TStartBreak& b : Settings.Breaks)
        texts << Utf8Text(StartBreakText(b));
    WriteSetting("breaks", texts.join(QLatin1Char(' ')));
}

void TStartListPage::ShowSettings() {
    const QSignalBlocker blocks[] = {QSignalBlocker(edtTitle),      QSignalBlocker(tedFirstStart),
                                     QSignalBlocker(seIntervalMin), QSignalBlocker(seIntervalSec),
                                     QSignalBlocker(seRiderGap),    QSignalBlocker(seHorseGap)};
    edtTitle->setText(Utf8Text(Settings.Title));
    tedFirstStart->setTime(QTime(0, 0).addSecs(Settings.FirstStart));
    seIntervalMin->setValue(Settings.Interval / SecondsPerMinute);
    seIntervalSec->setValue(Settings.Interval % SecondsPerMinute);
    seRiderGap->setValue(Settings.RiderGapMinutes);
    seHorseGap->setValue(Settings.HorseGapMinutes);
    FillBreakList();
}

void TStartListPage::FillBreakList() {
    const int chosen = lstBreaks->currentRow();
    lstBreaks->clear();
    for (const TStartBreak& b : Settings.Breaks) {
        const bool fits = b.AfterLine < Comp.NbPass;
        QString text =
            QStringLiteral("Après n° %1 : ").arg(b.AfterLine) + Utf8Text(BreakText(b.Minutes));
        if (!fits) text += QStringLiteral(" (ignorée)");
        auto* item = new QListWidgetItem(text, lstBreaks);
        if (!fits) {
            item->setForeground(QColor(Style::ButtonText));
            item->setToolTip(
                QStringLiteral("L'ordre n'a pas de passage après le n° %1").arg(b.AfterLine));
        }
    }
    if (chosen >= 0 && chosen < lstBreaks->count()) lstBreaks->setCurrentRow(chosen);
    BreakListPasses = Comp.NbPass;
}

void TStartListPage::OrderChanged() {
    if (isVisibleTo(window()))
        Refresh();
    else
        Stale = true;
}

bool TStartListPage::event(QEvent* event) {
    // Brought up to date when it comes into view (its tab chosen, or the window shown).
    if (event->type() == QEvent::ShowToParent && Stale) Refresh();
    // The window reads the new separators on the same event: show them once it has.
    if (event->type() == QEvent::LocaleChange)
        QMetaObject::invokeMethod(this, &TStartListPage::OrderChanged, Qt::QueuedConnection);
    return QWidget::event(event);
}

void TStartListPage::Refresh() {
    BuildStartList(Comp, Settings, List);
    Model->Show(List, Seps.Decimal);
    lblStartSummary->setText(Utf8Text(StartSummaryText(List)));
    // A break stands between two passages.
    const bool room = Comp.NbPass >= 2;
    seBreakAfter->setMaximum(std::max(1, Comp.NbPass - 1));
    for (QWidget* w : {static_cast<QWidget*>(seBreakAfter), static_cast<QWidget*>(btnBreakAdd)})
        w->setEnabled(room);
    if (Comp.NbPass != BreakListPasses) FillBreakList();
    Stale = false;
}

const TStartList& TStartListPage::Current() {
    Refresh();
    return List;
}

void TStartListPage::edtTitleChange(const QString& text) {
    Settings.Title = Bytes(text);
    WriteSetting("title", text);
}

void TStartListPage::tedFirstStartChange() {
    Settings.FirstStart = tedFirstStart->time().msecsSinceStartOfDay() / 1000;
    WriteSetting("firstStart", Utf8Text(ClockMinutesText(Settings.FirstStart)));
    Refresh();
}

void TStartListPage::seIntervalChange() {
    const int typed = seIntervalMin->value() * SecondsPerMinute + seIntervalSec->value();
    const int seconds = std::clamp(typed, MinStartInterval, MaxStartInterval);
    if (seconds != typed) {
        // 30 min 45 s is 30 min, 0 min 5 s is 10 s.
        const QSignalBlocker blockMin(seIntervalMin);
        const QSignalBlocker blockSec(seIntervalSec);
        seIntervalMin->setValue(seconds / SecondsPerMinute);
        seIntervalSec->setValue(seconds % SecondsPerMinute);
    }
    Settings.Interval = seconds;
    WriteSetting("interval", Utf8Text(IntervalText(seconds)));
    Refresh();
}

void TStartListPage::seGapChange() {
    Settings.RiderGapMinutes = seRiderGap->value();
    Settings.HorseGapMinutes = seHorseGap->value();
    WriteSetting("riderGap", QString::number(Settings.RiderGapMinutes));
    WriteSetting("horseGap", QString::number(Settings.HorseGapMinutes));
    Refresh();
}

void TStartListPage::btnBreakAddClick() {
    const TStartBreak brk{seBreakAfter->value(), seBreakMinutes->value()};
    PutStartBreak(Settings.Breaks, brk);
    WriteBreaks();
    FillBreakList();
    lstBreaks->setCurrentRow(
        static_cast<int>(BreakAt(Settings.Breaks, brk.AfterLine) - Settings.Breaks.begin()));
    Refresh();
}

void TStartListPage::btnBreakRemoveClick() {
    const int row = lstBreaks->currentRow();
    if (row < 0 || row >= static_cast<int>(Settings.Breaks.size())) return;
    Settings.Breaks.erase(Settings.Breaks.begin() + row);
    WriteBreaks();
    lstBreaks->setCurrentRow(-1);
    FillBreakList();
    Refresh();
}

QString TStartListPage::DateText() const {
    return StartListDateText(Seams.Now().date());
}

void TStartListPage::btnPrintClick() {
    if (!Seams.SetUpPrinter) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    printer.setDocName(Utf8Text(StartListHeading(Current())));
    // The dialog's parent is the window, whose look its dialogs do not take.
    if (!Seams.SetUpPrinter(window(), printer)) return;
    QPainter painter;
    bool printed = painter.begin(&printer);
    if (printed) {
        // The order may have changed while the dialog was open.
        PaintStartList(painter, printer, Current(), DateText(), Seps.Decimal);
        printed = painter.end();
    }
    if (!printed) {
        const QString where =
            printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        Seams.ShowError(window(), window()->windowTitle(),
                        QStringLiteral("Impression impossible\n") + where);
    }
}

void TStartListPage::btnExportPdfClick() {
    Export(QStringLiteral("PDF"), QStringLiteral("pdf"),
           [this] { return StartListPdf(Current(), DateText(), Seps.Decimal); });
}

void TStartListPage::btnExportCsvClick() {
    Export(QStringLiteral("CSV - Séparateur \"") + SeparatorName(Comp.Sep) + '"',
           QStringLiteral("csv"),
           [this] { return StartListCsv(Current(), Comp.Sep, Seps.Decimal); });
}

void TStartListPage::btnExportHtmlClick() {
    Export(QStringLiteral("HTML"), QStringLiteral("html"),
           [this] { return StartListHtml(Current(), Bytes(DateText()), Seps.Decimal); });
}

void TStartListPage::Export(const QString& kind, const QString& suffix,
                            const std::function<std::string()>& document) {
    const TSaveRequest request{QStringLiteral("Exporter la liste de départ en ") + kind, suffix,
                               Seams.Now().toString(QStringLiteral("'depart-'yyyy-MM-dd'.'")) +
                                   suffix};
    const QString path = Seams.ChooseSaveFile(window(), request);
    if (path.isEmpty()) return;
    // As the running order is saved: atomic, the name's bytes as they are, no wait for a FIFO.
    const TFileResult result =
        SaveBytes(QFile::encodeName(path).toStdString(), document(), TSaveWait::Never);
    if (!result.Ok)
        Seams.ShowError(window(), window()->windowTitle(),
                        QStringLiteral("Écriture impossible\n") + Utf8Text(result.Error));
}
