// Opening a running-order file: read on a thread of its own, so that a long read (a huge file,
// an endless device) shows its progress and can be stopped with Escape, keeping the order.
#include "ui/mainform.h"

#include "engine/text/format.h"
#include "ui/display_text.h"
#include "ui/file_texts.h"
#include "ui/list_box.h"
#include "ui/load_run.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QShortcut>

#include <utility>

namespace {

// Most files are read in less: their load ends before the action returns, as a plain read would.
constexpr auto QuickLoad = std::chrono::milliseconds(300);

} // namespace

void TMainForm::StartLoad(const std::string& path, TBusyHold busy) {
    PhaseBeforeLoad = lblPhase->text();
    Load = new TLoadRun(path, *Comp, this);
    RunBeside(Load, std::move(busy), &TMainForm::LoadProgress, &TMainForm::LoadEnd);
    if (Load->SettleWithin(QuickLoad)) return;
    // A long read: the window stays responsive, its actions off, until the read ends.
    SetActionButtonsEnabled(false);
    StopKey->setEnabled(true);
    LoadProgress();
}

void TMainForm::LoadProgress() {
    ShowPhase(FormatText("Lecture : %.1N Mo\n\rÉchap pour arrêter", {Load->Megabytes()}, Seps));
}

void TMainForm::LoadEnd() {
    // Only a read that was waited for had the actions off and Escape on.
    const bool waited = StopKey->isEnabled();
    StopKey->setEnabled(false);
    TLoadRun* run = std::exchange(Load, nullptr);
    // Its signal is still being sent: the run goes once the window is back in its event loop.
    run->deleteLater();
    ApplyLoad(*run);
    if (waited) SetActionButtonsEnabled(true);
}

void TMainForm::ApplyLoad(const TLoadRun& run) {
    if (!run.Result().Ok) {
        // Stopped or failed: the order stays as it was.
        if (run.Cancelled()) {
            ShowPhase("Lecture interrompue");
            return;
        }
        lblPhase->setText(PhaseBeforeLoad);
        // A start list's CSV is refused for what it is, in the window's words.
        const QString error = run.Result().StartList
                                  ? Utf8Text(run.FilePath()) +
                                        QStringLiteral(" : une liste de départ, pas un ordre de "
                                                       "passage")
                                  : Utf8Text(run.Result().Error);
        Seams.ShowError(this, windowTitle(), QStringLiteral("Lecture impossible\n") + error);
        return;
    }
    const TCompetition& w = run.Work();
    ReplaceOrder(*Comp, w);
    LoadedPath = run.FilePath();
    LoadedLeft = run.Stats();
    // A class of its own, named after its file, from the user's defaults: nothing of the class
    // before is kept.
    const QString name = QFileInfo(QFile::decodeName(LoadedPath.c_str())).completeBaseName();
    NewDocument(*Comp, name.toUtf8().toStdString(), LoadedPath);
    lstPass->clear();
    FillParticipantLists(true);
    // The old progress text spoke of an order that is gone; so do the old figures when no
    // passage replaces them.
    lblPhase->setText(LoadSummaryText(w, run.Stats()));
    if (Comp->NbPass == 0) ClearFigures();
    ShowResults();
    EndChange(QStringLiteral("Ouvrir"), true);
}
