// A search under way: it works on a copy of the order on a thread of its own; the window reads
// how far it has come and takes the order found back once it has finished.
#pragma once

#include "engine/neighbour/search_order.h"
#include "ui/background_job.h"

#include <atomic>
#include <cstdint>
#include <memory>

class TSearchRun : public TBackgroundJob {
  public:
    // Starts searching a copy of c's order.
    TSearchRun(const TCompetition& c, const TSearchOptions& options, QObject* parent);
    // Stops the search and waits for its thread.
    ~TSearchRun() override;

    // The search stops at its next check, keeping the best order found so far.
    void Cancel() override { Cancelled = true; }
    // The share of its time used, in percent, and the best total found so far.
    [[nodiscard]] int32_t Percent() const { return Permille / 10; }
    [[nodiscard]] int64_t BestTotal() const { return Best; }

    // Once finished: what the search says of its run, and the order it leaves.
    [[nodiscard]] const TSearchResult& Result() const { return Outcome; }
    [[nodiscard]] const TCompetition& Work() const { return *Copy; }

  private:
    std::unique_ptr<TCompetition> Copy;
    std::atomic<bool> Cancelled{false};
    std::atomic<int32_t> Permille{0};
    std::atomic<int64_t> Best{0};
    TSearchResult Outcome; // written by the thread before it ends
};
