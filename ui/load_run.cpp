/*
 * Reads a run-order file on a worker thread into a fresh competition carrying only the window's
 * separator and depth.
 */
#include "ui/load_run.h"

TLoadRun::TLoadRun(std::string path, const TCompetition& settings, QObject* parent)
    : TBackgroundJob(parent), Path(std::move(path)), Read(std::make_unique<TCompetition>()) {
    Read->Sep = settings.Sep;
    Read->SetDeep(settings.Deep);
    Start([this] { Outcome = LoadRunOrder(Path, *Read, &Seen, &Watch); });
}

TLoadRun::~TLoadRun() {
    Cancel();
    Join();
}
