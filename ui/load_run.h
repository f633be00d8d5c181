// A load under way: the file is read on a thread of its own into a competition of its own, while
// the window shows how far it has come; its order replaces the window's only once read whole.
#pragma once

#include "csv/runorder_file.h"
#include "ui/mainform.h"

#include <QString>

#include <chrono>
#include <future>
#include <memory>
#include <string>

struct TMainForm::TLoadRun {
    // Starts reading path with the separator and the depth of `settings`.
    TLoadRun(std::string path, const TCompetition& settings);
    // Asks the read to stop and waits for it: a watched read sees the request within 0.1 s.
    ~TLoadRun();
    TLoadRun(const TLoadRun&) = delete;
    TLoadRun& operator=(const TLoadRun&) = delete;

    // Whether the read has ended, waiting for it at most `wait`.
    [[nodiscard]] bool Finished(std::chrono::milliseconds wait) const;

    std::string Path;
    std::unique_ptr<TCompetition> Work;
    TLoadWatch Watch;
    TReadStats Stats;    // written by the thread before it ends
    TFileResult Result;  // written by the thread before it ends
    QString PhaseBefore; // the phase label before it showed the progress
    std::future<void> Task;
};
