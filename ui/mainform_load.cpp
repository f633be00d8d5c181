// Opening a running-order file: read on a thread of its own, so that a long read (a huge file,
// an endless device) shows its progress and can be stopped with Escape, keeping the order.
#include "ui/load_run.h"

#include "engine/format.h"
#include "ui/list_box.h"

#include <QLabel>
#include <QShortcut>
#include <QTimer>

namespace {

// Most files are read in less: their load ends before the action returns, as a plain read would.
constexpr auto QuickLoad = std::chrono::milliseconds(300);
// Between polls the window handles its events; a tenth of a second keeps the progress lively.
constexpr int LoadPollMs = 100;

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// As the dialogs' titles name it.
QString SeparatorName(char sep) {
    return sep == '\t' ? QStringLiteral("Tab") : QString(QChar::fromLatin1(sep));
}

// What the phase label says after a load: why nothing was read, or that not all of it was.
QString LoadSummary(const TCompetition& c, const TReadStats& stats) {
    if (c.NbPass == 0 && stats.Lines > 0)
        return QStringLiteral("Aucun passage lu\n\rséparateur « ") + SeparatorName(c.Sep) +
               QStringLiteral(" »");
    if (stats.UnreadPassages)
        return QStringLiteral("Seuls les 256 premiers\n\rpassages ont été lus");
    return {};
}

} // namespace

TMainForm::TLoadRun::TLoadRun(std::string path, const TCompetition& settings)
    : Path(std::move(path)), Work(std::make_unique<TCompetition>()) {
    Work->Sep = settings.Sep;
    Work->SetDeep(settings.Deep);
    Task = std::async(std::launch::async,
                      [this] { Result = LoadRunOrder(Path, *Work, &Stats, &Watch); });
}

TMainForm::TLoadRun::~TLoadRun() {
    Watch.Cancel = true;
    if (Task.valid()) Task.wait();
}

bool TMainForm::TLoadRun::Finished(std::chrono::milliseconds wait) const {
    return Task.wait_for(wait) == std::future_status::ready;
}

void TMainForm::StartLoad(const std::string& path) {
    Load = std::make_unique<TLoadRun>(path, *Comp);
    Load->PhaseBefore = lblPhase->text();
    if (Load->Finished(QuickLoad)) {
        EndLoad();
        return;
    }
    // A long read: the window stays responsive, its actions off, until the read ends.
    if (LoadTimer == nullptr) {
        LoadTimer = new QTimer(this);
        connect(LoadTimer, &QTimer::timeout, this, &TMainForm::LoadPoll);
        LoadCancelKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(LoadCancelKey, &QShortcut::activated, this, [this] {
            if (Load) Load->Watch.Cancel = true;
        });
    }
    SetActionButtonsEnabled(false);
    LoadCancelKey->setEnabled(true);
    LoadPoll();
    LoadTimer->start(LoadPollMs);
}

void TMainForm::LoadPoll() {
    if (!Load->Finished(std::chrono::milliseconds(0))) {
        const double megabytes = static_cast<double>(Load->Watch.BytesRead) / 1e6;
        ShowPhase(FormatText("Lecture : %.1N Mo\n\rÉchap pour arrêter", {megabytes}, Seps));
        return;
    }
    LoadTimer->stop();
    LoadCancelKey->setEnabled(false);
    EndLoad();
    SetActionButtonsEnabled(true);
    Busy = false;
}

void TMainForm::EndLoad() {
    const std::unique_ptr<TLoadRun> run = std::move(Load);
    if (!run->Result.Ok) {
        // Stopped or failed: the order stays as it was.
        if (run->Watch.Cancel) {
            ShowPhase("Lecture interrompue");
            return;
        }
        lblPhase->setText(run->PhaseBefore);
        Seams.ShowError(this, windowTitle(),
                        QStringLiteral("Lecture impossible\n") + Utf8(run->Result.Error));
        return;
    }
    const TCompetition& w = *run->Work;
    Comp->NbJk = w.NbJk;
    Comp->NbCv = w.NbCv;
    Comp->NbPass = w.NbPass;
    Comp->Jks = w.Jks;
    Comp->Cvs = w.Cvs;
    Comp->Passes = w.Passes;
    Comp->CostRef = w.CostRef;
    lstPass->clear();
    FillParticipantLists(true);
    // The old progress text spoke of an order that is gone; so do the old figures when no
    // passage replaces them.
    lblPhase->setText(LoadSummary(w, run->Stats));
    if (Comp->NbPass == 0) {
        Comp->Cost = 0;
        for (QLabel* figure : {lblCost, lblCostAvg, lblDistAvg})
            figure->clear();
    }
    ShowResults();
    EndChange(QStringLiteral("Ouvrir"), true);
}
