// What the actions do, the settings, and the window's side of the optimiser's notifications.
#include "ui/mainform.h"

#include "csv/runorder_file.h"
#include "engine/model/generator.h"
#include "engine/neighbour/optimizer.h"
#include "engine/neighbour/segment.h"
#include "engine/neighbour/texts.h"
#include "ui/background_job.h"
#include "ui/display_text.h"
#include "ui/document.h"
#include "ui/file_texts.h"
#include "ui/list_box.h"
#include "ui/preferences.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

void TMainForm::ReadLocaleSeparators() {
    const auto [decimal, thousands] = Seams.LocaleSeparators();
    Seps.Decimal = MapSeparator(decimal.toStdU32String(), '.');
    Seps.Thousands = MapSeparator(thousands.toStdU32String(), ',');
}

void TMainForm::sedDeepChange(int value) {
    const TBusyHold busy = Busy.Enter();
    if (!busy) {
        // Applied once the operation under way has ended.
        QTimer::singleShot(0, this, [this] { sedDeepChange(sedDeep->value()); });
        return;
    }
    BeginChange();
    if (!Comp->SetDeep(value)) return;
    ShowPhase({});
    ShowResults();
    EndChange(QStringLiteral("Voisinage"));
}

void TMainForm::btnSepClick(int tag) {
    static constexpr char Separators[] = ";\t,:";
    Prefs->Sep = Separators[tag & 3];
    Comp->Sep = Prefs->Sep;
}

void TMainForm::actRunDo() {
    const TBusyHold busy = Busy.Enter();
    // A new class replaces the document, as a file opened does: changes not saved are asked
    // about first.
    if (!busy || !OpenConfirmed()) return;
    BeginChange();
    Generate(48);
    EndChange(QStringLiteral("Générer"));
}

void TMainForm::actRunOptDo() {
    const TBusyHold busy = Busy.Enter();
    if (!busy || !OpenConfirmed()) return;
    BeginChange();
    Generate(48);
    Optimize(false);
    EndChange(QStringLiteral("Générer optimiser"));
}

void TMainForm::actLoadDo() {
    TBusyHold busy = Busy.Enter();
    if (!busy || !OpenConfirmed()) return;
    // The step is recorded when the order read replaces this one (LoadEnd).
    BeginChange();
    // A long read goes on beside the window, holding it busy until its end.
    LoadCsv(std::move(busy));
}

void TMainForm::Open(const QString& path) {
    TBusyHold busy = Busy.Enter();
    if (!busy || !OpenConfirmed()) return;
    Prefs->LastFolder = QFileInfo(path).absolutePath();
    BeginChange();
    if (IsDayFileName(path)) {
        OpenDay(QFile::encodeName(path).toStdString());
        return;
    }
    // The order is read apart before anything is replaced: a failed read loses nothing.
    StartLoad(QFile::encodeName(path).toStdString(), std::move(busy));
}

void TMainForm::actSaveDo() {
    const TBusyHold busy = Busy.Enter();
    if (!busy) return;
    SaveCsv();
}

void TMainForm::actOptimDo() {
    const TBusyHold busy = Busy.Enter();
    if (!busy) return;
    BeginChange();
    Optimize(Seams.CtrlDown());
    EndChange(QStringLiteral("Optimiser"));
}

void TMainForm::RunBeside(TBackgroundJob* job, TBusyHold busy, void (TMainForm::*progress)(),
                          void (TMainForm::*end)()) {
    RunBusy = std::move(busy);
    connect(job, &TBackgroundJob::Progress, this, progress);
    connect(job, &TBackgroundJob::Finished, this, end);
    // Connected after `end`, so called after it: the window is busy until its end is shown.
    connect(job, &TBackgroundJob::Finished, this, [this] { RunBusy.Release(); });
}

void TMainForm::Optimize(bool stepByStep) {
    StopRequest = false;
    ::Optimize(*Comp, *this, stepByStep);
}

void TMainForm::Generate(int32_t n) {
    ShowPhase({});
    if (!::Generate(*Comp, n, Rng)) return;
    // A class of its own, from the user's defaults: nothing of the class before is kept.
    NewDocument(*Comp, "Jeu d'essai", {});
    FillParticipantLists(false);
    ShowResults();
}

void TMainForm::NewDocument(const TCompetition& order, const std::string& name,
                            const std::string& path) {
    TShowDay day = NewClassDay(name, Prefs->Defaults(), order.Deep);
    StoreClassOrder(day, 0, order);
    Writing = true;
    Doc->Apply(&TDayDocument::Replace, std::move(day), order.CostRef);
    Doc->Apply(&TDayDocument::SetPath, path, path.empty() ? TDocFile::None : TDocFile::RunOrder);
    Writing = false;
}

void TMainForm::WriteOrder() {
    Writing = true;
    Doc->Apply(&TDayDocument::SetOrder, std::as_const(*Comp));
    Writing = false;
}

void TMainForm::FillParticipantLists(bool loaded) {
    const auto fill = [loaded](TListBox* list, const auto& table, int32_t count) {
        QStringList lines;
        for (int32_t i = 0; i < count; ++i) {
            const TParticipant& p = table[i];
            lines << QString::fromStdString(loaded ? LoadedParticipantLine(p.Num, p.Count)
                                                   : GeneratedParticipantLine(p.Num, p.Count));
        }
        list->clear();
        list->addItems(lines);
        list->scrollToTop();
    };
    fill(lstJks, Comp->Jks, Comp->NbJk);
    fill(lstCvs, Comp->Cvs, Comp->NbCv);
    LoadedLines = loaded;
    // The rider and horse shown before may not exist in the new order.
    for (QLabel* box : {lblJk_no, lblJkName, lblCv_no, lblCvName})
        box->setText(QStringLiteral("---"));
}

void TMainForm::LoadCsv(TBusyHold busy) {
    const TOpenRequest request{QStringLiteral("Charger un CSV - Séparateur \"") +
                                   SeparatorName(Comp->Sep) + '"',
                               QStringLiteral("Journée ou fichier CSV (*.json *.csv);;"
                                              "Journée (*.json);;Fichier CSV (*.csv)"),
                               Prefs->LastFolder};
    const QString path = Seams.ChooseOpenFile(this, request);
    if (path.isEmpty()) return;
    Prefs->LastFolder = QFileInfo(path).absolutePath();
    if (IsDayFileName(path)) {
        OpenDay(QFile::encodeName(path).toStdString());
        return;
    }
    // The order is read apart before anything is replaced: a failed read loses nothing.
    StartLoad(QFile::encodeName(path).toStdString(), std::move(busy));
}

void TMainForm::SaveCsv() {
    // A day of several classes, or one read from a day file, goes to a day file; a name in
    // ".csv" still writes the class shown as a running order.
    const bool day = IsDayDocument();
    const TSaveRequest request{
        day ? QStringLiteral("Sauvegarder la journée (.json) ou l'épreuve en CSV - Séparateur \"") +
                  SeparatorName(Comp->Sep) + '"'
            : QStringLiteral("Sauvegarder en CSV - Séparateur \"") + SeparatorName(Comp->Sep) + '"',
        day ? QStringLiteral("json") : QStringLiteral("csv"),
        day ? DayFileProposal() : Seams.Now().toString(QStringLiteral("yyyy-MM-dd-hh'h'mm'.csv'")),
        Prefs->LastFolder};
    const QString path = Seams.ChooseSaveFile(this, request);
    if (path.isEmpty()) return;
    Prefs->LastFolder = QFileInfo(path).absolutePath();
    const std::string name = QFile::encodeName(path).toStdString();
    if (IsDayFileName(path)) {
        SaveDay(name);
        return;
    }
    // Over the file just read, what its reading did not take would be lost: the user decides.
    const bool rewrite = !LoadedPath.empty() && SameFile(LoadedPath, name);
    if (rewrite && LoadedLeft.LeftSomething() &&
        !Seams.ConfirmRewrite(this, windowTitle(),
                              RewriteQuestion(QFileInfo(path).fileName(), LoadedLeft)))
        return;
    // A FIFO without a reader is reported rather than waited for with the window frozen.
    TReadBack readBack;
    const TFileResult result = SaveRunOrder(name, *Comp, TSaveWait::Never, &readBack);
    if (!result.Ok) {
        const QString why = readBack.Fault != TReadBackFault::None
                                ? ReadBackMessage(readBack, Comp->Sep)
                                : Utf8Text(result.Error);
        Seams.ShowError(this, windowTitle(), QStringLiteral("Écriture impossible\n") + why);
        return;
    }
    // The file read now holds this order and nothing else.
    if (rewrite) LoadedLeft = {};
    // One class of several written: the day is not in that file.
    if (Doc->Get().Day().Classes.size() > 1) return;
    // The file now holds this order: no "*" in the title until the next change.
    Doc->Apply(&TDayDocument::SetPath, name, TDocFile::RunOrder);
    Doc->Apply(&TDayDocument::MarkClean);
}

void TMainForm::seLxyChange() {
    Lx = seLx->value();
    Ly = seLy->value();
    SegmentFit(Lx, Ly);
    lblLxVal->setText(QString::number(Lx));
    lblLyVal->setText(QString::number(Ly));
}

void TMainForm::ShowPhase(std::string_view text) {
    lblPhase->setText(DisplayText(text));
}

void TMainForm::ShowResults() {
    // Every change of the order ends here, one that leaves it empty too: the document takes
    // it, and tells the other pages.
    WriteOrder();
    if (Comp->NbPass <= 0) return;
    Comp->Cost = Comp->CalcAllCosts();
    const TResultsTexts texts = ResultsTexts(*Comp, Seps);
    lblCostAvg->setText(QString::fromStdString(texts.CostAvg));
    lblCost->setText(QString::fromStdString(texts.Cost));
    lblDistAvg->setText(DisplayText(texts.DistAvg));
    QStringList lines;
    // A pinned passage's line begins with a mark; a start withdrawn that keeps its slot says so
    // at its end (the document holds the order just written, line for line).
    const std::vector<TEntry>& entries = Doc->Get().ChosenClass().Entries;
    for (int32_t i = 0; i < Comp->NbPass; ++i) {
        const bool withdrawn = static_cast<std::size_t>(i) < entries.size() &&
                               entries[static_cast<std::size_t>(i)].Withdrawn;
        lines << (Comp->Passes[i].Pinned ? QStringLiteral("•") : QString()) +
                     QString::fromStdString(PassLineText(*Comp, i)) +
                     (withdrawn ? QStringLiteral("  – forfait") : QString());
    }
    const int scrolled = lstPass->verticalScrollBar()->value();
    lstPass->clear();
    lstPass->addItems(lines);
    // A new order shows from its first line; a step-by-step run keeps the list where its last
    // exchange was, so that it does not jump to the top between two steps.
    if (Stepping) {
        lstPass->doItemsLayout();
        lstPass->verticalScrollBar()->setValue(scrolled);
    } else {
        lstPass->scrollToTop();
    }
    QCoreApplication::processEvents();
}

void TMainForm::SetActionButtonsEnabled(bool enabled) {
    // The buttons follow their actions; disabling the actions also silences their shortcuts.
    for (QAction* a : {actOptim, actRun, actLoad, actSave, actDeepOptim, actGapOptim, actNewDay,
                       actImport, actDayOptim, actDayKeepDraw})
        if (a != nullptr) a->setEnabled(enabled);
    // A depth change in the middle of a run would change the costs under the optimiser's feet.
    sedDeep->setEnabled(enabled);
    EnableEdits(enabled);
}

void TMainForm::ShowStopHint(bool running) {
    const QString stop = QStringLiteral("\nÉchap : arrêter");
    for (QAction* a : {actOptim, actDeepOptim, actGapOptim, actDayOptim, actDayKeepDraw}) {
        QString hint = a->toolTip();
        if (running && !hint.endsWith(stop)) hint += stop;
        if (!running && hint.endsWith(stop)) hint.chop(stop.size());
        a->setToolTip(hint);
    }
}

void TMainForm::OptimizeBegin(bool stepByStep) {
    SetActionButtonsEnabled(false);
    lstPass->setSelectionMode(stepByStep ? QAbstractItemView::ExtendedSelection
                                         : QAbstractItemView::SingleSelection);
    Stepping = stepByStep;
    if (stepByStep) {
        StopKey->setEnabled(true);
        ShowStopHint(true);
    }
}

void TMainForm::ShowSwap(int32_t a, int32_t b) {
    lstPass->clearSelection();
    for (int32_t line : {b, a})
        if (QListWidgetItem* item = lstPass->item(line)) item->setSelected(true);
    // Both exchanged lines in view when they fit, the lower one at least.
    for (int32_t line : {std::min(a, b), std::max(a, b)})
        if (QListWidgetItem* item = lstPass->item(line)) lstPass->scrollToItem(item);
    // Painted now: the pause that follows handles no events.
    lstPass->repaint();
}

void TMainForm::OptimizeEnd(int32_t highest) {
    Stepping = false;
    StopKey->setEnabled(false);
    ShowStopHint(false);
    lstPass->setSelectionMode(QAbstractItemView::SingleSelection);
    lstPass->clearSelection();
    lstPass->setCurrentRow(highest);
    SetActionButtonsEnabled(true);
}

void TMainForm::Pause(int32_t ms) {
    Seams.Pause(ms);
}
