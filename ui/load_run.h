// A load under way: the file is read on a thread of its own into a competition of its own, while
// the window shows how far it has come; its order replaces the window's only once read whole.
#pragma once

#include "csv/runorder_file.h"
#include "ui/background_job.h"

#include <memory>
#include <string>

class TLoadRun : public TBackgroundJob {
  public:
    // Starts reading path with the separator and the depth of `settings`.
    TLoadRun(std::string path, const TCompetition& settings, QObject* parent);
    // Stops the read and waits for it: a watched read sees the request within 0.1 s.
    ~TLoadRun() override;

    void Cancel() override { Watch.Cancel = true; }
    [[nodiscard]] bool Cancelled() const { return Watch.Cancel; }
    [[nodiscard]] double Megabytes() const { return static_cast<double>(Watch.BytesRead) / 1e6; }

    // Once finished: whether the read succeeded, what it saw, and the order it read.
    [[nodiscard]] const TFileResult& Result() const { return Outcome; }
    [[nodiscard]] const TReadStats& Stats() const { return Seen; }
    [[nodiscard]] const TCompetition& Work() const { return *Read; }
    [[nodiscard]] const std::string& FilePath() const { return Path; }

  private:
    std::string Path;
    std::unique_ptr<TCompetition> Read;
    TLoadWatch Watch;
    TReadStats Seen;     // written by the thread before it ends
    TFileResult Outcome; // written by the thread before it ends
};
