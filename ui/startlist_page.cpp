/*
 * Builds the start-list page: a scrolling settings panel, then a summary line, the table, the
 * document and version toggles, the print and export buttons, and a line showing the last export's
 * path. Each settings control writes into the page's own copy of the class settings and date, then
 * hands it to Propose. Propose writes it to the document through CommitPending, or keeps it
 * pending while the busy guard refuses; while pending, the document's values are not read back.
 * DocumentChanged re-reads the settings and calls OrderChanged, which refreshes at once when the
 * page is shown and otherwise marks it stale for the next show. Refresh rebuilds the competition
 * and List, feeds the model and fits the columns; printing and exports go through Current, which
 * always refreshes first.
 */
#include "ui/startlist_page.h"

#include "csv/runorder_file.h"
#include "engine/schedule/class_settings.h"
#include "engine/schedule/startlist_texts.h"
#include "startlist/startlist_cells.h"
#include "startlist/startlist_csv.h"
#include "startlist/startlist_html.h"
#include "startlist/startlist_pdf.h"
#include "ui/busy_guard.h"
#include "ui/controls.h"
#include "ui/display_text.h"
#include "ui/document.h"
#include "ui/preferences.h"
#include "ui/section_edit.h"
#include "ui/startlist_model.h"
#include "ui/style.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <vector>

namespace {

// Indexes of the rider's and horse's name columns. FitColumns gives the rider's column a computed
// width, and the horse's column, set to stretch, takes what remains.
constexpr std::size_t RiderNameColumn = 3;
constexpr std::size_t HorseNameColumn = 5;
// Room around a cell's text in the table, at 96 dpi: its margins and a little air.
constexpr int CellRoom = 10;
// The show's day in the document and in the names of the files, as --date takes it.
const QString DateForm = QStringLiteral("yyyy-MM-dd");

// The UTF-8 bytes of a text, the form in which Settings and DateText hold their strings.
std::string Bytes(const QString& text) {
    return text.toUtf8().toStdString();
}

QLabel* Caption(QWidget* parent, const char* name, const QString& text) {
    auto* label = Named(new QLabel(text, parent), name);
    label->setFont(Style::TitleFont());
    KeepAccentsWhole(label);
    return label;
}

QSpinBox* Spin(QWidget* parent, const char* name, int lo, int hi, const QString& suffix,
               const QString& hint) {
    // The spin starts at its lowest value. Its 23-pixel height matches the line edits and the date
    // and time boxes of the same panel.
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
    // An expanding width lets buttons that share a row split it equally.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// A button of the rows under the table: as wide as its text in a slightly smaller type, so that
// a row has room for one more.
QToolButton* RowButton(QWidget* parent, const char* name, const QString& text,
                       const QString& hint) {
    auto* button = Button(parent, name, text, hint);
    QFont font = button->font();
    font.setPixelSize(12);
    button->setFont(font);
    // Fixed to its own width: the text's advance in the 12-pixel font plus 20 pixels.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMinimumWidth(QFontMetrics(font).horizontalAdvance(text) + 20);
    return button;
}

// One of two buttons of a choice, the one chosen down.
QToolButton* Toggle(QWidget* parent, const char* name, const QString& text, const QString& hint,
                    QButtonGroup* group, int id) {
    // A QButtonGroup is exclusive by default, so checking one button unchecks the other; id is the
    // value idClicked reports for this button.
    auto* button = RowButton(parent, name, text, hint);
    button->setCheckable(true);
    group->addButton(button, id);
    return button;
}

// How the two name columns share `rest` pixels, given the width each name needs: as many names
// as can be shown whole, and of the ways to do so, the one nearest to each column its longest
// name and half the room left over (or, when not all fit, to shares in proportion to the longest
// names). Returns the rider's column; the horse's takes the rest. Each keeps room for its title.
int RiderNameWidth(std::vector<int> riders, std::vector<int> horses, int rest, int riderTitle,
                   int horseTitle) {
    // Sorting lets whole() count fitting names with upper_bound, so a name exactly as wide as its
    // column counts as whole. Example: riders 100 and 150, horse 120, rest 300, titles 80 and 70.
    // The needs 150 and 120 fit, so ideal is 150 + 30/2 = 165. At 165 both riders and the horse
    // (135 left) are whole, and no candidate shows more names nearer the ideal, so 165 is
    // returned.
    std::sort(riders.begin(), riders.end());
    std::sort(horses.begin(), horses.end());
    const int riderNeed = std::max(riderTitle, riders.empty() ? 0 : riders.back());
    const int horseNeed = std::max(horseTitle, horses.empty() ? 0 : horses.back());
    // lo keeps room for the rider's title and hi for the horse's. When rest cannot hold both, hi
    // falls back to lo; when it cannot hold the rider's title, lo is all of rest.
    const int lo = std::min(riderTitle, rest);
    const int hi = std::max(lo, rest - horseTitle);
    const int ideal = riderNeed + horseNeed <= rest
                          ? riderNeed + (rest - riderNeed - horseNeed) / 2
                          : static_cast<int>(int64_t{rest} * riderNeed / (riderNeed + horseNeed));
    const auto whole = [&](int w) {
        return (std::upper_bound(riders.begin(), riders.end(), w) - riders.begin()) +
               (std::upper_bound(horses.begin(), horses.end(), rest - w) - horses.begin());
    };
    // The count of whole names changes only at widths where some name starts or stops fitting, so
    // the candidates are those edges plus the ideal, each clamped into lo..hi before use.
    std::vector<int> candidates{ideal};
    for (const int r : riders)
        candidates.push_back(r);
    for (const int h : horses)
        candidates.push_back(rest - h);
    int best = std::clamp(ideal, lo, hi);
    for (int w : candidates) {
        w = std::clamp(w, lo, hi);
        const auto shown = whole(w);
        const auto bestShown = whole(best);
        // More whole names wins. On a tie, the width nearer the ideal wins, and on an equal
        // distance the earlier candidate stays.
        if (shown > bestShown ||
            (shown == bestShown && std::abs(w - ideal) < std::abs(best - ideal)))
            best = w;
    }
    // Among the widths that show as many names, the nearest to the ideal: move towards it as far
    // as no name is lost.
    const auto most = whole(best);
    // The walk moves one pixel at a time towards the clamped ideal and stops before the first step
    // that would lose a name.
    const int step = ideal > best ? 1 : -1;
    while (best != std::clamp(ideal, lo, hi) && whole(best + step) == most)
        best += step;
    return best;
}

// The whole text of a cell in its hint when the column is too narrow to show it.
class TWholeTextHint : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        // Returning false leaves every other help event to the view.
        if (event->type() != QEvent::ToolTip) return false;
        const QString text = index.data(Qt::DisplayRole).toString();
        QStyleOptionViewItem shown = option;
        // initStyleOption applies the model's roles to the copy, so a flagged cell is measured in
        // the bold font it is drawn in.
        initStyleOption(&shown, index);
        // The text counts as shown when its advance fits the cell's visible width less half of
        // CellRoom.
        const int room = view->visualRect(index).width() - CellRoom / 2;
        if (text.isEmpty() || QFontMetrics(shown.font).horizontalAdvance(text) <= room)
            return false; // the table's own hint
        // With the cell's rectangle given, the tip goes away once the pointer leaves that cell.
        QToolTip::showText(event->globalPos(), text, view->viewport(), view->visualRect(index));
        return true;
    }
};

// The controls this page adds to the window's look, which its page control's sheet gives the
// others.
QString PageSheet() {
    // Set on the page, this sheet reaches every control built under it. The %1 to %4 placeholders
    // take the Style colours in the order given to arg below.
    return QString(R"(
#tabDeparts, #scrStartSettings, #pnlStartSettings { background: %1; }
QLineEdit, QDateTimeEdit { background: %2; color: white; border: none; selection-background-color: #5C5C5C; }
QDateTimeEdit::up-button, QDateTimeEdit::down-button { background: #3A3A3A; width: 14px; border: none; }
QDateTimeEdit::up-button:hover, QDateTimeEdit::down-button:hover { background: #5C5C5C; }
QDateTimeEdit::up-arrow { border-left: 4px solid none; border-right: 4px solid none; border-bottom: 5px solid %3; width: 0; height: 0; }
QDateTimeEdit::down-arrow { border-left: 4px solid none; border-right: 4px solid none; border-top: 5px solid %3; width: 0; height: 0; }
QComboBox { background: %2; color: white; border: none; padding-left: 6px; }
QComboBox QAbstractItemView { background: %2; color: white; selection-background-color: #5C5C5C; }
QComboBox::drop-down { background: #3A3A3A; width: 14px; border: none; }
QComboBox::down-arrow { border-left: 4px solid none; border-right: 4px solid none; border-top: 5px solid %3; width: 0; height: 0; }
QComboBox:focus { border: 1px solid %4; }
QTableView { background: %2; alternate-background-color: #363636; color: white; border: 1px solid %2; gridline-color: %1; }
QTableView:focus { border: 1px solid %4; }
QToolButton:checked:disabled { background: #3A3A3A; color: #6A6A6A; }
QHeaderView::section { background: #3A3A3A; color: white; border: none; border-right: 1px solid %1; padding: 0 4px; }
QTableCornerButton::section { background: #3A3A3A; border: none; }
)")
        .arg(Style::Background, Style::ControlBackground, Style::ButtonText, Style::FocusFrame);
}

// The unit of a minimum: minutes, or other passages between two starts.
QComboBox* UnitBox(QWidget* parent, const char* name, const QString& hint) {
    // Item 0 is minutes and item 1 is starts: cbxGapUnitChange and ShowGapMinimum map the unit to
    // these indexes.
    auto* box = Named(new QComboBox(parent), name);
    box->addItem(QStringLiteral("min"));
    box->addItem(QStringLiteral("départs"));
    box->setFont(Style::ButtonFont(false));
    box->setFixedHeight(23);
    box->setToolTip(hint);
    return box;
}

QHBoxLayout* Beside(QWidget* left, QWidget* right) {
    // The value takes three parts of the row's width and its unit two.
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(left, 3);
    row->addWidget(right, 2);
    return row;
}

// A minimum switched to starts keeps its meaning: as many other passages as the minutes hold
// at the time per start; 10 when there were no minutes either, as 0 would check nothing.
int32_t StartsFor(int32_t minutes, int32_t interval) {
    // interval is the time per start in seconds and must not be zero. Example: 5 minutes at 90 s
    // gives (300 + 89) / 90 = 4 starts to cover the minutes, which leaves 3 other passages
    // between. 1 minute at 90 s gives 0, which is raised to 1.
    if (minutes <= 0) return 10;
    const int32_t starts = (minutes * SecondsPerMinute + interval - 1) / interval - 1;
    return std::clamp(starts, 1, MaxGapStarts);
}

// Where a break goes among the others, kept in the order of their lines, one per line.
std::vector<TStartBreak>::iterator BreakAt(std::vector<TStartBreak>& breaks, int32_t line) {
    // breaks must be sorted by AfterLine. The result is the break already after line, or the place
    // where one for line belongs.
    return std::lower_bound(
        breaks.begin(), breaks.end(), line,
        [](const TStartBreak& b, int32_t afterLine) { return b.AfterLine < afterLine; });
}

} // namespace

// A line that says where a file was written: too long for its room, the middle of the path
// gives way, so that its start and the file's name stay; the whole path is its hint.
class TPathLabel : public QLabel {
  public:
    explicit TPathLabel(QWidget* parent) : QLabel(parent) {
        // With an ignored width, the label never asks the layout for its text's width, so a long
        // path cannot widen the page; Fit elides to whatever width it is given.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void SetPath(const QString& caption, const QString& path) {
        // An empty path clears the line; Export passes one when the write failed.
        Whole = path.isEmpty() ? QString() : caption + path;
        setToolTip(path);
        Fit();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        Fit();
    }

  private:
    void Fit() {
        // Elided to the contents width, the margins left out, on every new path and every resize.
        setText(fontMetrics().elidedText(Whole, Qt::ElideMiddle, contentsRect().width()));
    }
    QString Whole;
};

TStartListPage::TStartListPage(TDocument& doc, TBusyGuard& busy, TPreferences& prefs,
                               const TMainFormSeams& seams, const TNumberSeparators& seps,
                               QWidget* parent)
    : QWidget(parent), Doc(doc), Busy(busy), Prefs(prefs), Seams(seams), Seps(seps),
      Work(std::make_unique<TCompetition>()) {
    setObjectName("tabDeparts");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(PageSheet());
    TakeSettings();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 6, 8);
    row->setSpacing(10);
    // The settings scroll when the window is lower than they are tall (a small screen with a
    // title bar and a panel): each stays reachable, and Tab brings it into view.
    auto* scroll = Named(new QScrollArea(this), "scrStartSettings");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // Narrow, so that the table shows the names whole at the window's smallest width.
    scroll->setFixedWidth(172);
    auto* panel = Named(new QWidget, "pnlStartSettings");
    // Kept for AddGapButton, which appends to this panel's layout.
    pnlSettings = panel;
    BuildSettings(panel);
    scroll->setWidget(panel);
    // The page's own grey behind the settings, as before they scrolled.
    scroll->viewport()->setAutoFillBackground(false);
    panel->setAutoFillBackground(false);
    row->addWidget(scroll, 0);

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    lblStartSummary = Named(new QLabel(this), "lblStartSummary");
    lblStartSummary->setFont(Style::ValueFont());
    lblStartSummary->setWordWrap(true);
    lblStartSummary->setFixedHeight(40);
    lblStartSummary->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(lblStartSummary);
    // Creates tblStart and the model before the column places the table.
    BuildTable();
    column->addWidget(tblStart, 1);
    auto* choices = new QHBoxLayout;
    choices->setSpacing(6);
    BuildChoices(this, choices);
    column->addLayout(choices);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    const QString docHint = QStringLiteral("Le document choisi, le titre et la date en tête");
    btnPrint = RowButton(this, "btnPrint", QStringLiteral("Imprimer…"),
                         QStringLiteral("Imprimer le document choisi"));
    btnExportPdf = RowButton(this, "btnExportPdf", QStringLiteral("Exporter PDF…"), docHint);
    btnExportCsv =
        RowButton(this, "btnExportCsv", QStringLiteral("Exporter CSV…"),
                  QStringLiteral("Pour un tableur, avec le séparateur choisi sur la page Régler"));
    btnExportHtml = RowButton(this, "btnExportHtml", QStringLiteral("Exporter HTML…"),
                              QStringLiteral("Une page à publier, lisible sur un téléphone"));
    for (QToolButton* b : {btnPrint, btnExportPdf, btnExportCsv, btnExportHtml})
        buttons->addWidget(b);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Under the buttons, as wide as the table: room for a whole path most of the time.
    lblExportDone = Named(new TPathLabel(this), "lblExportDone");
    QFont small = Style::ButtonFont(false);
    small.setPixelSize(12);
    lblExportDone->setFont(small);
    lblExportDone->setFixedHeight(QFontMetrics(small).height());
    column->addWidget(lblExportDone);
    row->addLayout(column, 1);

    connect(btnPrint, &QToolButton::clicked, this, &TStartListPage::btnPrintClick);
    connect(btnExportPdf, &QToolButton::clicked, this, &TStartListPage::btnExportPdfClick);
    connect(btnExportCsv, &QToolButton::clicked, this, &TStartListPage::btnExportCsvClick);
    connect(btnExportHtml, &QToolButton::clicked, this, &TStartListPage::btnExportHtmlClick);
    // ShowSettings needs every control, including the version buttons BuildChoices made, since it
    // checks one of them.
    ShowSettings();
    SetTabOrder();
    // Connected last, so no document change reaches the page before all its controls exist.
    connect(&Doc, &TDocument::Changed, this, &TStartListPage::DocumentChanged);
}

TStartListPage::~TStartListPage() = default;

void TStartListPage::BuildSettings(QWidget* panel) {
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // section puts 3 pixels before each caption. With a null control, the caller adds its own row
    // of controls under the caption.
    const auto section = [column](QWidget* caption, QWidget* control) {
        column->addSpacing(3);
        column->addWidget(caption);
        if (control != nullptr) column->addWidget(control);
    };
    const auto line = [panel](const char* name, const QString& hint) {
        auto* edit = Named(new QLineEdit(panel), name);
        edit->setFont(Style::EditFont(false));
        edit->setFixedHeight(23);
        edit->setToolTip(hint);
        return edit;
    };

    edtTitle = line("edtTitle", QStringLiteral("En tête de la liste imprimée et des exports"));
    section(Caption(panel, "lbl_Title", QStringLiteral("Titre")), edtTitle);
    edtDetails = line("edtDetails",
                      QStringLiteral("Sous le titre, plus petit : piste, épreuve, hauteur, juge"));
    section(Caption(panel, "lbl_Details", QStringLiteral("Détails")), edtDetails);

    dedDate = Named(new TDateBox(panel), "dedDate");
    // The day of the week beside the date, in French: a list is printed days ahead.
    dedDate->setLocale(QLocale(QLocale::French, QLocale::France));
    // The day's name is a section of words; TDateBox sends typed digits past it into the day.
    dedDate->setDisplayFormat(QStringLiteral("ddd dd/MM/yyyy"));
    // Years 1 to 9999, all that the four-digit year can show.
    dedDate->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    dedDate->setFrame(false);
    dedDate->setAlignment(Qt::AlignCenter);
    dedDate->setFont(Style::EditFont(false));
    dedDate->setFixedSize(140, 23);
    dedDate->setToolTip(QStringLiteral("Le jour du concours, sous le titre des documents"));
    section(Caption(panel, "lbl_Date", QStringLiteral("Date")), dedDate);

    tedFirstStart = Named(new TTimeBox(panel), "tedFirstStart");
    tedFirstStart->setDisplayFormat(QStringLiteral("HH:mm"));
    tedFirstStart->setFrame(false);
    tedFirstStart->setAlignment(Qt::AlignCenter);
    tedFirstStart->setFont(Style::EditFont(false));
    tedFirstStart->setFixedSize(96, 23);
    tedFirstStart->setToolTip(QStringLiteral("Heure du premier départ"));
    section(Caption(panel, "lbl_FirstStart", QStringLiteral("Premier départ")), tedFirstStart);

    const QString intervalHint = QStringLiteral("De 10 s à 30 min entre deux départs");
    // The minutes go up to MaxStartInterval in whole minutes; seIntervalChange clamps the sum of
    // both spins to the allowed range.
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
    const QString unitHint =
        QStringLiteral("En minutes, ou en départs : autant d'autres passages au moins entre deux");
    cbxRiderGapUnit = UnitBox(panel, "cbxRiderGapUnit", unitHint);
    cbxHorseGapUnit = UnitBox(panel, "cbxHorseGapUnit", unitHint);
    section(Caption(panel, "lbl_RiderGap", QStringLiteral("Écart minimal cavalier")), nullptr);
    column->addLayout(Beside(seRiderGap, cbxRiderGapUnit));
    section(Caption(panel, "lbl_HorseGap", QStringLiteral("Écart minimal cheval")), nullptr);
    column->addLayout(Beside(seHorseGap, cbxHorseGapUnit));

    lstBreaks = Named(new QListWidget(panel), "lstBreaks");
    lstBreaks->setFont(Style::ButtonFont(false));
    lstBreaks->setSelectionMode(QAbstractItemView::SingleSelection);
    section(Caption(panel, "lbl_Breaks", QStringLiteral("Pauses")), lstBreaks);
    // The range stays 1..1 until Refresh sets the maximum from the passage count.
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
    // EnableBreakControls turns it on once a break is chosen in the list.
    btnBreakRemove->setEnabled(false);
    auto* breakButtons = new QHBoxLayout;
    breakButtons->setSpacing(6);
    breakButtons->addWidget(btnBreakAdd);
    breakButtons->addWidget(btnBreakRemove);
    column->addLayout(breakButtons);

    // Each handler writes the new value into Settings or DateText and hands the edit to Propose.
    connect(edtTitle, &QLineEdit::textChanged, this, &TStartListPage::edtTitleChange);
    connect(edtDetails, &QLineEdit::textChanged, this, &TStartListPage::edtDetailsChange);
    connect(dedDate, &QDateEdit::dateChanged, this, &TStartListPage::dedDateChange);
    connect(tedFirstStart, &QTimeEdit::timeChanged, this, &TStartListPage::tedFirstStartChange);
    for (QSpinBox* spin : {seIntervalMin, seIntervalSec})
        connect(spin, &QSpinBox::valueChanged, this, &TStartListPage::seIntervalChange);
    for (QSpinBox* spin : {seRiderGap, seHorseGap})
        connect(spin, &QSpinBox::valueChanged, this, &TStartListPage::seGapChange);
    for (QComboBox* box : {cbxRiderGapUnit, cbxHorseGapUnit})
        connect(box, &QComboBox::currentIndexChanged, this, &TStartListPage::cbxGapUnitChange);
    connect(btnBreakAdd, &QToolButton::clicked, this, &TStartListPage::btnBreakAddClick);
    connect(btnBreakRemove, &QToolButton::clicked, this, &TStartListPage::btnBreakRemoveClick);
    connect(lstBreaks, &QListWidget::itemSelectionChanged, this,
            &TStartListPage::EnableBreakControls);
}

void TStartListPage::BuildChoices(QWidget* parent, QBoxLayout* row) {
    // The ids matter: grpVersionClick takes 1 as the posted version and anything else as the
    // stewards'.
    grpVersion = Named(new QButtonGroup(this), "grpVersion");
    btnStewards = Toggle(parent, "btnStewards", QStringLiteral("Commissaire"),
                         QStringLiteral("Pour les commissaires : toute la liste, les écarts et "
                                        "les écarts minimaux"),
                         grpVersion, 0);
    btnPosted = Toggle(parent, "btnPosted", QStringLiteral("Affichage"),
                       QStringLiteral("Pour le tableau et le web : numéros, heures, cavaliers, "
                                      "chevaux et pauses, sans les écarts"),
                       grpVersion, 1);
    grpDocument = Named(new QButtonGroup(this), "grpDocument");
    // The document ids are TPrintout values; ChosenDocument reads the rider-times button rather
    // than the group.
    btnDocStartList = Toggle(parent, "btnDocStartList", QStringLiteral("Liste de départ"),
                             QStringLiteral("Imprimer et exporter la liste de départ"), grpDocument,
                             static_cast<int>(TPrintout::StartList));
    btnDocRiderTimes =
        Toggle(parent, "btnDocRiderTimes", QStringLiteral("Horaires par cavalier"),
               QStringLiteral("Imprimer et exporter les départs de chaque cavalier, les "
                              "cavaliers par ordre alphabétique"),
               grpDocument, static_cast<int>(TPrintout::RiderTimes));
    // No version button is checked here; ShowSettings checks the one the document holds.
    btnDocStartList->setChecked(true);
    for (QToolButton* b : {btnDocStartList, btnDocRiderTimes})
        row->addWidget(b);
    row->addSpacing(12);
    for (QToolButton* b : {btnStewards, btnPosted})
        row->addWidget(b);
    row->addStretch(1);
    connect(grpVersion, &QButtonGroup::idClicked, this, &TStartListPage::grpVersionClick);
    // The version is the start list's: the timetable has no gaps to leave out.
    connect(grpDocument, &QButtonGroup::idClicked, this, [this](int id) {
        // Only user clicks reach this, and the start list is checked at the start, so both version
        // buttons begin enabled.
        const bool list = id == static_cast<int>(TPrintout::StartList);
        btnStewards->setEnabled(list);
        btnPosted->setEnabled(list);
    });
}

// Down the settings, then the choices and the buttons under the table, then the table.
void TStartListPage::SetTabOrder() {
    QWidget* const order[] = {edtTitle,         edtDetails,      dedDate,        tedFirstStart,
                              seIntervalMin,    seIntervalSec,   seRiderGap,     cbxRiderGapUnit,
                              seHorseGap,       cbxHorseGapUnit, lstBreaks,      seBreakAfter,
                              seBreakMinutes,   btnBreakAdd,     btnBreakRemove, btnDocStartList,
                              btnDocRiderTimes, btnStewards,     btnPosted,      btnPrint,
                              btnExportPdf,     btnExportCsv,    btnExportHtml,  tblStart};
    // Each pair links one control to the next, so Tab follows the array's order from the first to
    // the table.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TStartListPage::BuildTable() {
    tblStart = Named(new QTableView(this), "tblStart");
    const QFont font = Style::ButtonFont(false);
    tblStart->setFont(font);
    Model = new TStartListModel(font, this);
    tblStart->setModel(Model);
    // The table only shows the list: it has no selection and no editing.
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
    QFont headerFont = Style::ButtonFont(true);
    headerFont.setPixelSize(12);
    header->setFont(headerFont);
    header->setFixedHeight(38);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    // FitColumns sizes every column but the last name's, which takes what is left.
    for (std::size_t col = 0; col < StartListColumnCount; ++col)
        header->setSectionResizeMode(static_cast<int>(col), col == HorseNameColumn
                                                                ? QHeaderView::Stretch
                                                                : QHeaderView::Fixed);
    // The page's eventFilter refits the columns whenever the viewport is resized.
    tblStart->viewport()->installEventFilter(this);
    tblStart->setItemDelegate(new TWholeTextHint(tblStart));
    tblStart->setToolTip(QStringLiteral("Les écarts sous le minimum sont marqués « ! »"));
    connect(Model, &TStartListModel::LayoutReplaced, this, [this] {
        // Spans are cleared first, so rows that were breaks before the reset do not keep theirs.
        // Each break row then spans from BreakSpanStart to the last column, where the model has
        // moved its text.
        tblStart->clearSpans();
        const int span = static_cast<int>(StartListColumnCount) - TStartListModel::BreakSpanStart;
        for (int r = 0; r < Model->rowCount(); ++r)
            if (Model->IsBreakRow(r))
                tblStart->setSpan(r, TStartListModel::BreakSpanStart, 1, span);
    });
}

void TStartListPage::TakeSettings() {
    // Any pending edit is dropped: the page's copies become the document's values again.
    const TDayDocument& d = Doc.Get();
    Settings = d.ClassSettings();
    DateText = d.Day().Date;
    Pending = false;
}

QDate TStartListPage::ShowDate() const {
    // DateText is stored as yyyy-MM-dd. An empty or unparsable one shows today from Seams.Now,
    // while DateText itself stays unchanged until the box is edited.
    const QDate day = QDate::fromString(Utf8Text(DateText), DateForm);
    return day.isValid() ? day : Seams.Now().date();
}

void TStartListPage::DocumentChanged(TDocChanges what) {
    // Edits not taken yet were made on a class that is gone.
    if ((what & (DocChange::Classes | DocChange::Chosen)) != 0) Pending = false;
    const TDocChanges settings =
        DocChange::ClassSettings | DocChange::DaySettings | DocChange::Classes | DocChange::Chosen;
    // While an edit is pending, the document's settings are not read back, so the values being
    // typed stay in the controls.
    if (!Pending && (what & settings) != 0) {
        TakeSettings();
        ShowSettings();
    }
    // setChecked does not emit idClicked, so following the document here never writes the version
    // back.
    if ((what & DocChange::Version) != 0)
        (Doc.Get().Posted() ? btnPosted : btnStewards)->setChecked(true);
    // Times, gaps and breaks come from the settings, so a settings change also changes the list.
    if ((what & (settings | DocChange::Order)) != 0) OrderChanged();
}

void TStartListPage::Propose(const char* what, const char* mergeKey, bool defaults) {
    // The last name and key win. PendingDefaults is or-ed in, so an edit that saves defaults is
    // not lost when a later one proposed before the commit does not.
    PendingWhat = what;
    PendingKey = mergeKey;
    PendingDefaults = PendingDefaults || defaults;
    Pending = true;
    // When the busy guard refuses, CommitPending leaves Pending set and the edit waits for a later
    // commit.
    CommitPending();
    // Kept for later: the list shows the settings typed meanwhile.
    if (Pending) OrderChanged();
}

void TStartListPage::CommitPending() {
    if (!Pending) return;
    const TBusyHold busy = Busy.Enter();
    // Refused: Pending stays true and nothing is written.
    if (!busy) return;
    // Cleared before the edit, so that if the edit leads to DocumentChanged the page reads the
    // settings back instead of keeping its own.
    Pending = false;
    // Copied first, since TakeSettings may replace Settings and DateText while Doc.Edit runs.
    const TStartListSettings s = Settings;
    const std::string date = DateText;
    Doc.Edit(PendingWhat, PendingKey,
             [&](TDayDocument& d) { return d.SetClassSettings(s) | d.SetDate(date); });
    // The defaults are saved once per commit, from the day as the document holds it after the
    // edit.
    if (std::exchange(PendingDefaults, false))
        Prefs.SetDefaults(DefaultsOf(Doc.Get().Day(), Doc.Get().Chosen()));
}

TShowDay TStartListPage::ShownDay() const {
    TShowDay day = Doc.Get().Day();
    // With an edit pending, the day is returned as the page shows it: the document's day with the
    // page's settings stored into the chosen class.
    if (Pending) StoreClassSettings(day, Doc.Get().Chosen(), Settings);
    return day;
}

int32_t TStartListPage::PassCount() const {
    return static_cast<int32_t>(Doc.Get().ChosenClass().Entries.size());
}

void TStartListPage::ShowSettings() {
    // Signals are blocked so that filling the controls does not run their handlers and propose the
    // same values back; ShowGapMinimum blocks the unit boxes itself.
    const QSignalBlocker blocks[] = {QSignalBlocker(edtTitle),      QSignalBlocker(edtDetails),
                                     QSignalBlocker(dedDate),       QSignalBlocker(tedFirstStart),
                                     QSignalBlocker(seIntervalMin), QSignalBlocker(seIntervalSec),
                                     QSignalBlocker(seRiderGap),    QSignalBlocker(seHorseGap)};
    ShowGapMinimum(seRiderGap, cbxRiderGapUnit, Settings.RiderGapUnit, Settings.RiderGapMinutes,
                   Settings.RiderGapStarts);
    ShowGapMinimum(seHorseGap, cbxHorseGapUnit, Settings.HorseGapUnit, Settings.HorseGapMinutes,
                   Settings.HorseGapStarts);
    // A text is set only when it differs, so a box being typed in keeps its cursor.
    for (const auto& [edit, text] : {std::pair{edtTitle, Utf8Text(Settings.Title)},
                                     std::pair{edtDetails, Utf8Text(Settings.Details)}})
        if (edit->text() != text) {
            edit->setText(text);
            // A long title shows from its start.
            edit->setCursorPosition(0);
        }
    // ShowDate gives today when the document has no valid date.
    if (dedDate->date() != ShowDate()) dedDate->setDate(ShowDate());
    (Doc.Get().Posted() ? btnPosted : btnStewards)->setChecked(true);
    // FirstStart is in seconds since midnight: 34200 shows as 09:30.
    const QTime first = QTime(0, 0).addSecs(Settings.FirstStart);
    if (tedFirstStart->time() != first) tedFirstStart->setTime(first);
    // The interval is split over two spins: 90 seconds shows as 1 min and 30 s.
    seIntervalMin->setValue(Settings.Interval / SecondsPerMinute);
    seIntervalSec->setValue(Settings.Interval % SecondsPerMinute);
    // The list is rebuilt only when the breaks differ from those last listed, which leaves its
    // selection untouched otherwise.
    if (Settings.Breaks != ListedBreaks) FillBreakList();
}

void TStartListPage::FillBreakList() {
    // The chosen row is kept by position across the rebuild while that position still exists.
    const int chosen = lstBreaks->currentRow();
    lstBreaks->clear();
    for (const TStartBreak& b : Settings.Breaks) {
        // A break fits only when its line is below the passage count: with 12 passages, a break
        // after n° 11 fits and one after n° 12 is marked ignored.
        const bool fits = b.AfterLine < PassCount();
        // Short enough for the narrow column: the caption above already says "Pauses", and an
        // ignored break says so on a line of its own.
        QString text = QStringLiteral("Après n° %1 : %2 min").arg(b.AfterLine).arg(b.Minutes);
        if (!fits) text += QStringLiteral("\n(ignorée)");
        auto* item = new QListWidgetItem(text, lstBreaks);
        if (!fits) {
            item->setForeground(QColor(Style::ButtonText));
            item->setToolTip(
                QStringLiteral("L'ordre n'a pas de passage après le n° %1").arg(b.AfterLine));
        }
    }
    if (chosen >= 0 && chosen < lstBreaks->count()) lstBreaks->setCurrentRow(chosen);
    // Remembered so that Refresh refills the list only when the passage count or the breaks have
    // changed.
    BreakListPasses = PassCount();
    ListedBreaks = Settings.Breaks;
}

void TStartListPage::OrderChanged() {
    // Visible within its window means its tab is shown; otherwise the refresh waits for the page
    // to be shown, in event.
    if (isVisibleTo(window()))
        Refresh();
    else
        Stale = true;
}

bool TStartListPage::eventFilter(QObject* watched, QEvent* event) {
    // The names share the table's width: again when it changes (the window resized, the
    // scroll bar come or gone).
    if (watched == tblStart->viewport() && event->type() == QEvent::Resize) FitColumns();
    return QWidget::eventFilter(watched, event);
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
    const TDayDocument& d = Doc.Get();
    // When no competition can be built for the chosen class, an empty one is used, which gives an
    // empty list.
    if (!ClassCompetition(d.Day(), d.Chosen(), *Work)) *Work = TCompetition();
    // List is always the same member, so the model keeps its rows and only repaints, unless the
    // breaks or the passage count changed.
    BuildStartList(*Work, Settings, List);
    Model->Show(List, Seps.Decimal);
    FitColumns();
    const QString summary = Utf8Text(StartSummaryText(List));
    // An outcome holds for the day it was computed for, and only while the page shows that day.
    const bool outcome =
        !Outcome.isEmpty() && OutcomeFor != nullptr && SameSchedule(*OutcomeFor, ShownDay());
    lblStartSummary->setText(outcome ? Outcome + QStringLiteral(" · ") + summary : summary);
    // A break after the last passage is not offered: 12 passages allow 1 to 11, and fewer than 2
    // passages still leave a range of 1.
    seBreakAfter->setMaximum(std::max(1, PassCount() - 1));
    EnableBreakControls();
    if (PassCount() != BreakListPasses || Settings.Breaks != ListedBreaks) FillBreakList();
    Stale = false;
}

void TStartListPage::EnableBreakControls() {
    // A break stands between two passages; "Retirer" needs a break chosen.
    const bool room = PassCount() >= 2;
    // Locked disables these whatever the passage count or the selection.
    seBreakAfter->setEnabled(room && !Locked);
    btnBreakAdd->setEnabled(room && !Locked);
    btnBreakRemove->setEnabled(!lstBreaks->selectedItems().isEmpty() && !Locked);
}

void TStartListPage::LockListSettings(bool locked) {
    // Title, details, date and the document choices stay editable; only the settings that shape
    // the list are locked.
    Locked = locked;
    for (QWidget* w : std::initializer_list<QWidget*>{tedFirstStart, seIntervalMin, seIntervalSec,
                                                      seRiderGap, cbxRiderGapUnit, seHorseGap,
                                                      cbxHorseGapUnit, lstBreaks, seBreakMinutes})
        w->setEnabled(!locked);
    EnableBreakControls();
}

void TStartListPage::FitColumns() {
    // The longest text of each number column, by characters: digits are all as wide.
    std::array<std::string, StartListColumnCount> longest;
    std::array<bool, StartListColumnCount> bold{};
    // For each column, keep records the text DisplayWidth finds longest and whether any cell is
    // flagged, and so drawn bold.
    const auto keep = [&](std::size_t col, std::string text, bool flagged) {
        if (DisplayWidth(text) > DisplayWidth(longest[col])) longest[col] = std::move(text);
        bold[col] = bold[col] || flagged;
    };
    const QFontMetrics cell(tblStart->font());
    std::vector<int> riderNames;
    std::vector<int> horseNames;
    for (const TStartRow& row : List.Rows) {
        // Columns 0, 2 and 4 hold the passage's line, the rider's number and the horse's number.
        keep(0, std::to_string(row.Line), false);
        keep(TimeColumn, StartTimeText(List, row.Time), false);
        keep(2, std::to_string(row.JkNum), false);
        keep(4, std::to_string(row.CvNum), false);
        keep(RiderGapColumn, GapCellText(row.JkGap, row.JkBelow), row.JkBelow);
        keep(HorseGapColumn, GapCellText(row.CvGap, row.CvBelow), row.CvBelow);
        // A break row shows its start in the time column, so that time is measured too.
        if (row.BreakAfter > 0) keep(TimeColumn, StartTimeText(List, BreakStart(List, row)), false);
        // Each name is measured in the cell font with CellRoom added, for RiderNameWidth to share
        // the rest between the two name columns.
        riderNames.push_back(cell.horizontalAdvance(Utf8Text(OneLine(row.JkName))) + CellRoom);
        horseNames.push_back(cell.horizontalAdvance(Utf8Text(OneLine(row.CvName))) + CellRoom);
    }
    QFont boldFont = tblStart->font();
    boldFont.setBold(true);
    const QFontMetrics flagged(boldFont);
    QHeaderView* header = tblStart->horizontalHeader();
    const QFontMetrics head(header->font());
    int used = 0;
    for (std::size_t col = 0; col < StartListColumnCount; ++col) {
        if (col == RiderNameColumn || col == HorseNameColumn) continue;
        // The header breaks its title between words.
        int width = 0;
        for (const QString& word : Utf8Text(StartListColumns[col]).split(QLatin1Char(' ')))
            width = std::max(width, head.horizontalAdvance(word));
        // A column with any flagged cell is measured bold, as the model draws flagged gaps.
        width =
            std::max(width, (bold[col] ? flagged : cell).horizontalAdvance(Utf8Text(longest[col])));
        header->resizeSection(static_cast<int>(col), width + CellRoom);
        used += width + CellRoom;
    }
    // What the fixed columns leave of the viewport, never below zero; the horse's column stretches
    // over whatever the rider's does not take.
    const int rest = std::max(0, tblStart->viewport()->width() - used);
    const int rider = RiderNameWidth(std::move(riderNames), std::move(horseNames), rest,
                                     head.horizontalAdvance(QStringLiteral("Cavalier")) + CellRoom,
                                     head.horizontalAdvance(QStringLiteral("Cheval")) + CellRoom);
    header->resizeSection(static_cast<int>(RiderNameColumn), rider);
}

const TStartList& TStartListPage::Current() {
    // Rebuilt on every call, not only when stale, so printing and exporting use the document as it
    // is now.
    Refresh();
    return List;
}

void TStartListPage::edtTitleChange(const QString& text) {
    Settings.Title = Bytes(text);
    Propose("Titre", "title");
}

void TStartListPage::edtDetailsChange(const QString& text) {
    Settings.Details = Bytes(text);
    Propose("Détails", "details");
}

void TStartListPage::dedDateChange() {
    DateText = Bytes(dedDate->date().toString(DateForm));
    Propose("Date", "date");
}

void TStartListPage::grpVersionClick(int id) {
    // A choice of what to print, not an edit of the class: no step of the history.
    Doc.Apply(&TDayDocument::SetPosted, id == 1);
    // Also remembered in the preferences.
    Prefs.SetPosted(id == 1);
}

void TStartListPage::tedFirstStartChange() {
    // Seconds since midnight, the form ShowSettings reads back.
    Settings.FirstStart = tedFirstStart->time().msecsSinceStartOfDay() / 1000;
    Propose("Premier départ", "firstStart");
}

void TStartListPage::seIntervalChange() {
    const int typed = seIntervalMin->value() * SecondsPerMinute + seIntervalSec->value();
    const int seconds = std::clamp(typed, MinStartInterval, MaxStartInterval);
    // Only a value outside the range is rewritten, with signals blocked so this handler does not
    // run again.
    if (seconds != typed) {
        // 30 min 45 s is 30 min, 0 min 5 s is 10 s.
        const QSignalBlocker blockMin(seIntervalMin);
        const QSignalBlocker blockSec(seIntervalSec);
        seIntervalMin->setValue(seconds / SecondsPerMinute);
        seIntervalSec->setValue(seconds % SecondsPerMinute);
    }
    Settings.Interval = seconds;
    // Proposed with the defaults flag, so its commit also saves the defaults.
    Propose("Temps par départ", "interval", true);
}

void TStartListPage::seGapChange() {
    // Only the field of the current unit takes the spin's value; the other keeps its last value
    // for a switch back.
    const auto take = [](QSpinBox* spin, TGapUnit unit, int32_t& minutes, int32_t& starts) {
        (unit == TGapUnit::Starts ? starts : minutes) = spin->value();
    };
    take(seRiderGap, Settings.RiderGapUnit, Settings.RiderGapMinutes, Settings.RiderGapStarts);
    take(seHorseGap, Settings.HorseGapUnit, Settings.HorseGapMinutes, Settings.HorseGapStarts);
    // Both minimums are taken together, whichever spin changed.
    Propose("Écart minimal", "gap", true);
}

void TStartListPage::cbxGapUnitChange() {
    const auto unitOf = [](const QComboBox* box) {
        return box->currentIndex() == 1 ? TGapUnit::Starts : TGapUnit::Minutes;
    };
    Settings.RiderGapUnit = unitOf(cbxRiderGapUnit);
    Settings.HorseGapUnit = unitOf(cbxHorseGapUnit);
    // A switch to starts with no count kept derives one from the minutes; a count kept from before
    // is used as it was.
    if (Settings.RiderGapUnit == TGapUnit::Starts && Settings.RiderGapStarts == 0)
        Settings.RiderGapStarts = StartsFor(Settings.RiderGapMinutes, Settings.Interval);
    if (Settings.HorseGapUnit == TGapUnit::Starts && Settings.HorseGapStarts == 0)
        Settings.HorseGapStarts = StartsFor(Settings.HorseGapMinutes, Settings.Interval);
    // Shows the new unit's value, range and suffix; seGapChange then stores the spin values and
    // proposes the edit.
    ShowGapMinimum(seRiderGap, cbxRiderGapUnit, Settings.RiderGapUnit, Settings.RiderGapMinutes,
                   Settings.RiderGapStarts);
    ShowGapMinimum(seHorseGap, cbxHorseGapUnit, Settings.HorseGapUnit, Settings.HorseGapMinutes,
                   Settings.HorseGapStarts);
    seGapChange();
}

void TStartListPage::ShowGapMinimum(QSpinBox* spin, QComboBox* unitBox, TGapUnit unit,
                                    int32_t minutes, int32_t starts) {
    const QSignalBlocker blockSpin(spin);
    const QSignalBlocker blockBox(unitBox);
    const bool inStarts = unit == TGapUnit::Starts;
    // What shows already is left alone: a box being typed in keeps its cursor.
    if (unitBox->currentIndex() != (inStarts ? 1 : 0)) unitBox->setCurrentIndex(inStarts ? 1 : 0);
    const int most = inStarts ? MaxGapStarts : MaxGapMinutes;
    // The range is set before the value, so a count above the old unit's maximum is not clamped.
    if (spin->maximum() != most) spin->setRange(0, most);
    const QString suffix = inStarts ? QString() : QStringLiteral(" min");
    if (spin->suffix() != suffix) spin->setSuffix(suffix);
    spin->setValue(inStarts ? starts : minutes);
}

void TStartListPage::AddGapButton(QAction* action) {
    // Appended at the bottom of the settings, after the breaks. It takes no focus, so the tab
    // order stays as SetTabOrder made it.
    auto* button = Named(new QToolButton(pnlSettings), "btnGapOptim");
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(Style::ButtonFont(true));
    button->setFixedHeight(30);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The panel's layout is the QVBoxLayout that BuildSettings made.
    auto* column = static_cast<QVBoxLayout*>(pnlSettings->layout());
    column->addSpacing(8);
    column->addWidget(button);
}

void TStartListPage::ShowOutcome(const QString& text, const TShowDay& day) {
    Outcome = text;
    // A copy of the day, compared by Refresh with the day shown to decide whether the outcome
    // still applies.
    OutcomeFor = std::make_unique<TShowDay>(day);
    Refresh();
}

void TStartListPage::btnBreakAddClick() {
    const TStartBreak brk{seBreakAfter->value(), seBreakMinutes->value()};
    PutStartBreak(Settings.Breaks, brk);
    // The list is refilled before a row is chosen; BreakAt finds the row in the breaks, which stay
    // in the order of their lines.
    FillBreakList();
    lstBreaks->setCurrentRow(
        static_cast<int>(BreakAt(Settings.Breaks, brk.AfterLine) - Settings.Breaks.begin()));
    Propose("Ajouter une pause", "");
}

void TStartListPage::btnBreakRemoveClick() {
    const int row = lstBreaks->currentRow();
    // The list's rows are the breaks in Settings order, so the row is also the break's index.
    if (row < 0 || row >= static_cast<int>(Settings.Breaks.size())) return;
    Settings.Breaks.erase(Settings.Breaks.begin() + row);
    // The selection is cleared before refilling, so FillBreakList does not choose the break that
    // moved into the removed one's place.
    lstBreaks->setCurrentRow(-1);
    FillBreakList();
    Propose("Retirer une pause", "");
}

TDocumentOptions TStartListPage::DocumentOptions() const {
    TDocumentOptions doc;
    // The document's date follows ShowDate, which is today when the day has none.
    doc.Date = Bytes(StartListDateText(ShowDate()));
    doc.Version = Doc.Get().Posted() ? TStartListVersion::Posted : TStartListVersion::Stewards;
    return doc;
}

TStartListPage::TPrintout TStartListPage::ChosenDocument() const {
    return btnDocRiderTimes->isChecked() ? TPrintout::RiderTimes : TPrintout::StartList;
}

void TStartListPage::PaintDocument(QPainter& painter, QPagedPaintDevice& device) {
    // The order may have changed while the print dialog was open.
    const TStartList& list = Current();
    if (ChosenDocument() == TPrintout::RiderTimes)
        PaintRiderTimes(painter, device, list, DocumentOptions());
    else
        PaintStartList(painter, device, list, DocumentOptions());
}

void TStartListPage::btnPrintClick() {
    // Without a printer setup hook, printing does nothing.
    if (!Seams.SetUpPrinter) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QString name = Utf8Text(StartListHeading(Current()));
    if (ChosenDocument() == TPrintout::RiderTimes)
        name += QStringLiteral(" – ") + Utf8Text(RiderTimesTitle);
    printer.setDocName(name);
    // The dialog's parent is the window, whose look its dialogs do not take.
    if (!Seams.SetUpPrinter(window(), printer)) return;
    QPainter painter;
    // A painter that cannot begin, or cannot end, on the printer counts as a failed print.
    bool printed = painter.begin(&printer);
    if (printed) {
        PaintDocument(painter, printer);
        printed = painter.end();
    }
    if (!printed) {
        // Names the file when printing to one, and the printer otherwise.
        const QString where =
            printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        Seams.ShowError(window(), window()->windowTitle(),
                        QStringLiteral("Impression impossible\n") + where);
    }
}

void TStartListPage::btnExportPdfClick() {
    // PDF and HTML pass versioned as true, so the posted start list gets a file name of its own.
    Export(QStringLiteral("PDF"), QStringLiteral("pdf"), true, [this] {
        return ChosenDocument() == TPrintout::RiderTimes
                   ? RiderTimesPdf(Current(), DocumentOptions())
                   : StartListPdf(Current(), DocumentOptions());
    });
}

void TStartListPage::btnExportCsvClick() {
    Export(QStringLiteral("CSV - Séparateur \"") + SeparatorName(Prefs.Sep) + '"',
           QStringLiteral("csv"), false, [this] {
               // The CSV uses the field separator from the preferences, and for the start list
               // also the decimal separator; it never names the version.
               return ChosenDocument() == TPrintout::RiderTimes
                          ? RiderTimesCsv(Current(), Prefs.Sep)
                          : StartListCsv(Current(), Prefs.Sep, Seps.Decimal);
           });
}

void TStartListPage::btnExportHtmlClick() {
    Export(QStringLiteral("HTML"), QStringLiteral("html"), true, [this] {
        return ChosenDocument() == TPrintout::RiderTimes
                   ? RiderTimesHtml(Current(), DocumentOptions())
                   : StartListHtml(Current(), DocumentOptions());
    });
}

void TStartListPage::Export(const QString& kind, const QString& suffix, bool versioned,
                            const std::function<std::string()>& document) {
    // The chosen document decides both the save dialog's title and the file's name.
    const bool riders = ChosenDocument() == TPrintout::RiderTimes;
    const QString what =
        riders ? QStringLiteral("les horaires par cavalier") : QStringLiteral("la liste de départ");
    // Named after the show's day, as the documents are dated; the board's version apart from
    // the stewards', so that one does not replace the other.
    QString name = riders ? QStringLiteral("horaires-") : QStringLiteral("depart-");
    // Example: the posted start list as PDF is named depart-affichage- followed by the day and
    // .pdf, while rider times are always horaires- followed by the day.
    if (!riders && versioned && Doc.Get().Posted()) name += QStringLiteral("affichage-");
    name += ShowDate().toString(DateForm) + '.' + suffix;
    const TSaveRequest request{QStringLiteral("Exporter ") + what + QStringLiteral(" en ") + kind,
                               suffix, name, Prefs.LastFolder};
    const QString path = Seams.ChooseSaveFile(window(), request);
    // Cancelled: nothing is built or written.
    if (path.isEmpty()) return;
    // The folder is remembered even when the write then fails.
    Prefs.LastFolder = QFileInfo(path).absolutePath();
    // As the running order is saved: atomic, the name's bytes as they are, no wait for a FIFO.
    const TFileResult result =
        SaveBytes(QFile::encodeName(path).toStdString(), document(), TSaveWait::Never);
    // document() runs only on the line above, once a path is chosen. On failure, the label is
    // cleared and the error shown.
    lblExportDone->SetPath(QStringLiteral("Exporté : "), result.Ok ? path : QString());
    if (!result.Ok)
        Seams.ShowError(window(), window()->windowTitle(),
                        QStringLiteral("Écriture impossible\n") + Utf8Text(result.Error));
}

// The meta-object code of the header, compiled with this file rather than apart.
#include "moc_startlist_page.cpp"
