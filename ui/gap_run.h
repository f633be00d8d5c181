// The optimisation of the gaps under way: it works on a copy of the order on threads of its own;
// the window reads how far it has come and takes the order found back once it has finished.
#pragma once

#include "engine/gaps/gap_search.h"
#include "ui/background_job.h"

#include <atomic>
#include <cstdint>
#include <memory>

class TGapRun : public TBackgroundJob {
  public:
    // Starts optimising a copy of c's order for the start list of these settings.
    TGapRun(const TCompetition& c, const TStartListSettings& settings,
            const TGapSearchOptions& options, QObject* parent);
    // Stops the search and waits for its threads.
    ~TGapRun() override;

    // The search stops at its next check, keeping the best order found so far.
    void Cancel() override { Cancelled = true; }
    // The share of its time used, in percent, and the fewest short gaps found so far.
    [[nodiscard]] int32_t Percent() const { return Permille / 10; }
    [[nodiscard]] int64_t BestShort() const { return Best; }

    // Once finished: what the search says of its run, the order it leaves, and the settings.
    [[nodiscard]] const TGapSearchResult& Result() const { return Outcome; }
    [[nodiscard]] const TCompetition& Work() const { return *Copy; }
    [[nodiscard]] const TStartListSettings& Settings() const { return Given; }

  private:
    std::unique_ptr<TCompetition> Copy;
    TStartListSettings Given;
    std::atomic<bool> Cancelled{false};
    std::atomic<int32_t> Permille{0};
    std::atomic<int64_t> Best{0};
    TGapSearchResult Outcome; // written by the thread before it ends
};
