// The whole show day in the window: its page "Journée", the class chooser every page follows,
// "Nouvelle journée", the import of entries and classes, and the day files opened and saved
// beside the running-order files.
#include "ui/mainform.h"

#include "csv/day_file.h"
#include "csv/day_import.h"
#include "csv/day_journal.h"
#include "engine/day/day_changes.h"
#include "engine/day/day_optimise.h"
#include "ui/controls.h"
#include "ui/day_page.h"
#include "ui/day_recovery.h"
#include "ui/display_text.h"
#include "ui/document.h"
#include "ui/list_box.h"
#include "ui/optimise_run.h"
#include "ui/preferences.h"
#include "ui/style.h"

#include <QAction>

#include <QBoxLayout>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Joins the lines IssueLines gives into one text, one issue per line, for the import dialogs
// below.
QString IssuesText(const std::vector<TDayIssue>& issues) {
    QStringList lines;
    for (const std::string& line : IssueLines(issues, true))
        lines << QString::fromStdString(line);
    return lines.join('\n');
}

} // namespace

// Creates the five day actions, gives them to the window, builds the page "Journée" on the same
// document, busy gate and seams as the window, then puts the class chooser in the tab bar's
// corner; the closing ShowClasses makes the chooser match the document from the start.
void TMainForm::BuildDay() {
    actNewDay = Named(new QAction(QStringLiteral("Nouvelle journée"), this), "actNewDay");
    actNewDay->setToolTip(QStringLiteral("Une journée vide à la place de celle-ci"));
    actImport = Named(new QAction(QStringLiteral("Importer…"), this), "actImport");
    actImport->setToolTip(
        QStringLiteral("Une journée depuis le CSV des engagés puis celui des épreuves"));
    actDayOptim = Named(new QAction(QStringLiteral("Optimiser la journée"), this), "actDayOptim");
    actDayOptim->setToolTip(
        QStringLiteral("Toutes les épreuves ensemble : chaque écart de la journée respecté, ou "
                       "pourquoi il ne peut pas l'être"));
    actDayKeepDraw =
        Named(new QAction(QStringLiteral("Espacer en gardant le tirage"), this), "actDayKeepDraw");
    actDayKeepDraw->setToolTip(QStringLiteral(
        "Les écarts de la journée en déplaçant le moins d'entrées possible du tirage"));
    actReplan = Named(new QAction(QStringLiteral("Replanifier"), this), "actReplan");
    actReplan->setToolTip(QStringLiteral(
        "Les écarts courts venus des changements, en déplaçant le moins possible de départs "
        "publiés ; les départs déjà courus ne bougent pas"));
    // Added to the window so their shortcuts, such as the Ctrl+E that PageChange hands to
    // actDayOptim, work on every page.
    for (QAction* a : {actNewDay, actImport, actDayOptim, actDayKeepDraw, actReplan})
        addAction(a);
    connect(actNewDay, &QAction::triggered, this, &TMainForm::actNewDayDo);
    connect(actImport, &QAction::triggered, this, &TMainForm::actImportDo);
    connect(actDayOptim, &QAction::triggered, this, &TMainForm::actDayOptimDo);
    connect(actDayKeepDraw, &QAction::triggered, this, &TMainForm::actDayKeepDrawDo);
    connect(actReplan, &QAction::triggered, this, &TMainForm::actReplanDo);

    // The page draws its seeds from the window's own Rng, so both share one random stream.
    DayPage = new TDayPage(*Doc, Busy, Seams, [this] { return static_cast<uint32_t>(Rng()); });
    Pages->addTab(DayPage, QStringLiteral("Journée"));
    DayPage->AddDayButtons({actNewDay, actImport, actDayOptim, actDayKeepDraw, actReplan});
    // The page's requests go through ChooseClass, so they pass the same busy gate as the chooser.
    connect(DayPage, &TDayPage::OpenStart, this, &TMainForm::OpenStart);
    connect(DayPage, &TDayPage::ChooseClass, this, &TMainForm::ChooseClass);

    // The class chooser, right of the page tabs: seen on every page.
    pnlClass = Named(new QWidget(Pages), "pnlClass");
    auto* row = new QHBoxLayout(pnlClass);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);
    QFont small = Style::ButtonFont(true);
    small.setPixelSize(12);
    cbxClass = Named(new QComboBox(pnlClass), "cbxClass");
    cbxClass->setFont(small);
    cbxClass->setFixedHeight(22);
    cbxClass->setMinimumWidth(150);
    cbxClass->setMaximumWidth(260);
    cbxClass->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbxClass->setToolTip(QStringLiteral("Épreuve : celle que les pages montrent et modifient"));
    cbxClass->setStyleSheet(
        QStringLiteral(
            "QComboBox { background: %1; color: white; border: none; padding-left: 6px; }"
            "QComboBox QAbstractItemView { background: %1; color: white; "
            "selection-background-color: #5C5C5C; }"
            "QComboBox:focus { border: 1px solid %2; }")
            .arg(Style::ControlBackground, Style::FocusFrame));
    row->addWidget(cbxClass);
    Pages->setCornerWidget(pnlClass, Qt::TopRightCorner);
    // activated fires only on a user's choice, so the setCurrentIndex in ShowClasses never calls
    // cbxClassChange back.
    connect(cbxClass, &QComboBox::activated, this, &TMainForm::cbxClassChange);
    connect(Pages, &QTabWidget::currentChanged, this, &TMainForm::PageChange);
    ShowClasses();
}

// Case-insensitive suffix test: "Jour.JSON" is a day file; every other name is taken by the
// callers as a running-order CSV.
bool IsDayFileName(const QString& path) {
    return path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive);
}

// Keeps the name of a day file already open; otherwise the day's Date, or today's as yyyy-MM-dd
// when it has none, followed by "-journee.json".
QString TMainForm::DayFileProposal() const {
    const TDayDocument& d = Doc->Get();
    if (d.FileKind() == TDocFile::Day)
        return QFileInfo(QFile::decodeName(d.Path().c_str())).fileName();
    const QString date = QString::fromStdString(d.Day().Date);
    return (date.isEmpty() ? Seams.Now().toString(QStringLiteral("yyyy-MM-dd")) : date) +
           QStringLiteral("-journee.json");
}

const TDayDocument& TMainForm::Document() const {
    return Doc->Get();
}

// A single class not read from a day file counts as a running order, so SaveCsv proposes a CSV for
// it.
bool TMainForm::IsDayDocument() const {
    const TDayDocument& d = Doc->Get();
    return d.FileKind() == TDocFile::Day || d.Day().Classes.size() > 1;
}

// Builds class k apart from Comp, so the order shown is untouched; a class that cannot be built
// costs 0.
int64_t TMainForm::ClassCost(int32_t k) const {
    auto c = std::make_unique<TCompetition>();
    if (!ClassCompetition(Doc->Get().Day(), k, *c)) return 0;
    return c->CalcAllCosts();
}

// The blocker keeps these programmatic changes from reaching cbxClassChange; the items are rebuilt
// only when the names differ, so a change of chosen class alone does not clear the list.
void TMainForm::ShowClasses() {
    const TShowDay& day = Doc->Get().Day();
    const QSignalBlocker quiet(cbxClass);
    QStringList names;
    for (const TDayClass& cls : day.Classes)
        names << QString::fromStdString(cls.Name);
    QStringList shown;
    for (int i = 0; i < cbxClass->count(); ++i)
        shown << cbxClass->itemText(i);
    if (shown != names) {
        cbxClass->clear();
        cbxClass->addItems(names);
    }
    // Always set, since the chosen class can change while the names stay the same.
    cbxClass->setCurrentIndex(Doc->Get().Chosen());
}

void TMainForm::cbxClassChange(int k) {
    ChooseClass(k);
    // Ignored while busy: the chooser shows the class shown.
    ShowClasses();
}

// Returns at once while busy or when k is already chosen, so choosing the shown class records
// nothing.
void TMainForm::ChooseClass(int32_t k) {
    const TBusyHold busy = Busy.Enter();
    if (!busy || k == Doc->Get().Chosen()) return;
    // The order of the class left is the document's before another is shown.
    WriteOrder();
    // Writing is not set here, so DocumentChanged reloads Comp for the new class through
    // ShowDocumentOrder.
    Doc->Apply(&TDayDocument::Choose, k, ClassCost(k));
}

// ChooseClass may refuse (busy), hence the check of Chosen; by then Comp holds class k, so NbPass
// bounds the row, and a position of -1 only opens the order page and focuses the list.
void TMainForm::OpenStart(int32_t k, int32_t position) {
    ChooseClass(k);
    if (Doc->Get().Chosen() != k) return;
    Pages->setCurrentWidget(tabOrdre);
    if (position >= 0 && position < Comp->NbPass) {
        lstPass->setCurrentRow(position);
        lstPass->scrollToItem(lstPass->item(position));
    }
    lstPass->setFocus(Qt::OtherFocusReason);
}

// Only one of the two actions holds Ctrl+E at a time: with both, Qt would find the shortcut
// ambiguous and trigger neither.
void TMainForm::PageChange(int /*index*/) {
    // The Ctrl+E of the page "Journée" is the day's; elsewhere it stays the start list's.
    const bool onDay = Pages->currentWidget() == DayPage;
    const QList<QKeySequence> ctrlE{QKeySequence(Qt::CTRL | Qt::Key_E)};
    actGapOptim->setShortcuts(onDay ? QList<QKeySequence>() : ctrlE);
    actDayOptim->setShortcuts(onDay ? ctrlE : QList<QKeySequence>());
}

void TMainForm::actDayOptimDo() {
    RunDayOptimiser(false);
}

void TMainForm::actDayKeepDrawDo() {
    RunDayOptimiser(true);
}

namespace {
// The least search time given to a whole day, whatever the spin box says.
constexpr double MinDaySeconds = 10.0;
} // namespace

// Nothing starts while busy or on a day without starts; the hold moves into StartRun, which keeps
// the window busy until the run ends.
void TMainForm::RunDayOptimiser(bool keepDraw) {
    TBusyHold busy = Busy.Enter();
    if (!busy || DayStartCount(Doc->Get().Day()) == 0) return;
    TDayOptimiseOptions options;
    // A day met or proven ends at once; one that cannot be met needs some seconds more than a
    // class for its cause and the delay that fixes it. Escape keeps what was found.
    options.Seconds = std::max(static_cast<double>(seSearchSecs->value()), MinDaySeconds);
    options.Seed = static_cast<uint32_t>(Rng());
    options.KeepDraw = keepDraw;
    StartRun(DayOptimisation(options), std::move(busy));
}

// The hold is taken before the day is read; it is checked with the start count below.
void TMainForm::actReplanDo() {
    TBusyHold busy = Busy.Enter();
    const TShowDay& day = Doc->Get().Day();
    if (!busy || DayStartCount(day) == 0) return;
    TReplanOptions options;
    // The clock says which starts are run only on the day itself; a day of another date (or
    // prepared ahead) has none.
    const QDateTime now = Seams.Now();
    // Now is seconds since midnight, e.g. 14:30:15 gives 52215; a day whose date is neither empty
    // nor today's leaves it unset.
    if (day.Date.empty() || day.Date == now.date().toString(Qt::ISODate).toStdString())
        options.Now = now.time().msecsSinceStartOfDay() / 1000;
    // At least one second, even with the spin box at 0.
    options.Seconds = std::max(static_cast<double>(seSearchSecs->value()), 1.0);
    options.Seed = static_cast<uint32_t>(Rng());
    StartRun(DayReplan(options), std::move(busy));
}

// The caller must hold the busy gate. The change works on a copy of the day, so a change that
// returns false leaves the document as it was; Writing keeps DocumentChanged from showing the
// order twice, and TakeOrder then loads the edited class into Comp.
void TMainForm::EditPostedDay(const QString& what, int32_t line,
                              const std::function<bool(TShowDay&)>& change) {
    Q_ASSERT(Busy.Held());
    BeginChange();
    TShowDay day = Doc->Get().Day();
    if (!change(day)) return;
    Writing = true;
    Doc->Apply(&TDayDocument::SetDay, std::move(day));
    Writing = false;
    TakeOrder();
    // Clamped to the last passage: closing up the last of 5 lines leaves row 3; with no passage
    // left the row is -1, which ShowEditedOrder does not select.
    ShowEditedOrder(std::min(line, Comp->NbPass - 1), true);
    EndChange(what);
}

// The cost reference is class 0's total, or 0 when that class cannot be built.
void TMainForm::ShowNewDay(TShowDay day, const QString& phase) {
    auto c = std::make_unique<TCompetition>();
    int64_t cost = 0;
    if (ClassCompetition(day, 0, *c)) cost = c->CalcAllCosts();
    Writing = true;
    Doc->Apply(&TDayDocument::Replace, std::move(day), cost);
    Writing = false;
    TakeOrder();
    {
        // Blocked so the depth shown does not run sedDeepChange as a change of depth.
        const QSignalBlocker quiet(sedDeep);
        sedDeep->setValue(Comp->Deep);
    }
    lstPass->clear();
    FillParticipantLists(true);
    lblPhase->setText(phase);
    // ShowResults returns before the figures when there is no passage, so they are cleared here.
    if (Comp->NbPass == 0) ClearFigures();
    ShowResults();
}

// On a read failure the error is shown and the document keeps its day.
bool TMainForm::OpenDay(const std::string& path) {
    TDayOpening opening;
    TDayIssue issue;
    if (!OpenDayFile(path, opening, issue)) {
        Seams.ShowError(this, windowTitle(),
                        QStringLiteral("Lecture impossible\n") +
                            QString::fromStdString(IssueTextFr(issue)));
        return false;
    }
    // After a crash, the edits its journal kept; the file's day otherwise.
    const bool recover = TakeJournal(this, Seams, windowTitle(), opening);
    TShowDay day = recover ? std::move(opening.Recovered) : std::move(opening.Day);
    // The label's width holds one of these lines, not both.
    const QString phase =
        recover ? QStringLiteral("Journée récupérée, %1 départs").arg(DayStartCount(day))
                : QStringLiteral("Journée : %1 épreuves, %2 départs")
                      .arg(day.Classes.size())
                      .arg(DayStartCount(day));
    ShowNewDay(std::move(day), phase);
    // A day file holds no lines a save would lose.
    LoadedPath.clear();
    LoadedLeft = {};
    Doc->Apply(&TDayDocument::SetPath, path, TDocFile::Day);
    // A day recovered is not the file's: a save is still to be made.
    EndChange(recover ? QStringLiteral("Récupérer") : QStringLiteral("Ouvrir"), !recover);
    // The journal is kept from the opening's origin only once the day and its path are in the
    // document.
    Doc->KeepJournal(opening.Origin);
    return true;
}

// WriteOrder first, so the edits of the class shown are in the day written; on failure neither the
// path nor the clean mark changes.
bool TMainForm::SaveDay(const std::string& path) {
    WriteOrder();
    TDayIssue issue;
    if (!SaveDayFile(path, Doc->Get().Day(), issue, TSaveWait::Never)) {
        Seams.ShowError(this, windowTitle(),
                        QStringLiteral("Écriture impossible\n") +
                            QString::fromStdString(IssueTextFr(issue)));
        return false;
    }
    Doc->Apply(&TDayDocument::SetPath, path, TDocFile::Day);
    Doc->Apply(&TDayDocument::MarkClean);
    // The journal is bound to the bytes just written, the ones a save writes.
    std::string bytes;
    // When formatting fails, the journal is not bound to this file again.
    if (FormatDayFile(Doc->Get().Day(), bytes, issue)) Doc->KeepJournal(OriginOf(path, bytes));
    return true;
}

void TMainForm::actNewDayDo() {
    const TBusyHold busy = Busy.Enter();
    if (!busy || !OpenConfirmed()) return;
    BeginChange();
    // One empty class, named "Épreuve 1", at the default depth.
    TShowDay day = NewClassDay("Épreuve 1", Prefs->Defaults(), DefaultDeep);
    ShowNewDay(std::move(day), {});
    // No path: the next save asks where to write.
    Doc->Apply(&TDayDocument::SetPath, std::string(), TDocFile::None);
    EndChange(QStringLiteral("Nouvelle journée"));
}

// Two dialogs, the entries then the classes; cancelling either, or a failed read, changes nothing
// and records no step, since BeginChange comes only after a successful read.
void TMainForm::actImportDo() {
    const TBusyHold busy = Busy.Enter();
    if (!busy || !OpenConfirmed()) return;
    const QString filter = QStringLiteral("Fichier CSV (*.csv);;Tous les fichiers (*)");
    const QString entries = Seams.ChooseOpenFile(
        this, {QStringLiteral("Importer : les engagés (CSV)"), filter, Prefs->LastFolder});
    if (entries.isEmpty()) return;
    // Set after the first dialog, so the second opens in the entries' folder.
    Prefs->LastFolder = QFileInfo(entries).absolutePath();
    const QString classes = Seams.ChooseOpenFile(
        this, {QStringLiteral("Importer : les épreuves (CSV)"), filter, Prefs->LastFolder});
    if (classes.isEmpty()) return;
    // The rules of the day shown carry over to the day imported.
    TDayImport read =
        ImportDayFiles(QFile::encodeName(entries).toStdString(),
                       QFile::encodeName(classes).toStdString(), Doc->Get().Day().Rules);
    if (!read.Ok()) {
        Seams.ShowError(this, windowTitle(),
                        QStringLiteral("Import impossible\n") + IssuesText(read.Issues));
        return;
    }
    BeginChange();
    const QString phase = QStringLiteral("Importé : %1 épreuves, %2 départs")
                              .arg(read.Day.Classes.size())
                              .arg(DayStartCount(read.Day));
    // Not saved yet: the next save proposes a day file.
    ShowNewDay(std::move(read.Day), phase);
    LoadedPath.clear();
    LoadedLeft = {};
    Doc->Apply(&TDayDocument::SetPath, std::string(), TDocFile::None);
    // The warnings are shown only after the step is committed, so the day behind the dialog is
    // already the imported one.
    EndChange(QStringLiteral("Importer"));
    // What was read with a warning is said once the day is there.
    if (!read.Issues.empty())
        Seams.ShowError(this, windowTitle(),
                        QStringLiteral("Import fait, avec des remarques\n") +
                            IssuesText(read.Issues));
}
