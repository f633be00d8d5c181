// The runner of the searches side by side, driven by fake searches whose progress is scripted
// by their own count of moves.
#include "engine/search/parallel_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A search whose value after m moves of its own is Script(m), its order {its index, value}.
// It looks at the run every 64 moves and records every order it is handed.
class TFakeSearch : public TSearchWorker {
  public:
    TFakeSearch(int32_t index, std::function<int64_t(uint64_t)> script)
        : Index(index), Script(std::move(script)), Value(Script(0)), Order{Index, static_cast<int32_t>(Value)} {}

    void Work(uint64_t limit, TSearchControl& control) override {
        if (BeforeWork) BeforeWork();
        while (Tried < limit) {
            ++Tried;
            if (Tried % 64 == 0 && control.Stop(Tried)) return;
            const int64_t v = Script(Tried);
            if (v < Value) {
                Value = v;
                Order = {Index, static_cast<int32_t>(v)};
                control.Improved(v);
            }
            if (Value < control.Threshold()) {
                control.Reached(Tried);
                if (AfterReach) AfterReach();
                return;
            }
        }
    }
    [[nodiscard]] uint64_t Moves() const override { return Tried; }
    [[nodiscard]] uint64_t EpochMoves() const override { return 1000; }
    [[nodiscard]] int64_t BestValue() const override { return Value; }
    [[nodiscard]] const std::vector<int32_t>& BestOrder() const override { return Order; }
    void Take(const std::vector<int32_t>& order, int64_t value) override {
        Taken.emplace_back(order, Tried);
        Value = value;
        Order = order;
    }

    // Orders handed to it, with its moves then.
    std::vector<std::pair<std::vector<int32_t>, uint64_t>> Taken;
    std::function<void()> BeforeWork;
    std::function<void()> AfterReach;

  private:
    int32_t Index;
    std::function<int64_t(uint64_t)> Script;
    uint64_t Tried = 0;
    int64_t Value;
    std::vector<int32_t> Order;
};

TParallelOptions Options(int32_t threads, uint64_t maxMoves) {
    TParallelOptions o;
    o.Threads = threads;
    o.MaxMoves = maxMoves;
    return o;
}

// Waits until `flag` is set, for a bounded time so that a broken runner fails rather than hangs.
void WaitFor(const std::atomic<bool>& flag) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!flag && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

// A search that finds nothing better for a while goes on from the best order of all.
TEST(ParallelRun, AStalledSearchTakesTheBestOrderOfAll) {
    TFakeSearch improving(0, [](uint64_t m) { return 1000 - static_cast<int64_t>(m / 1000); });
    TFakeSearch stalled(1, [](uint64_t) { return int64_t{5000}; });
    const TProgressFn none;
    TSearchBudget budget(1e9, 0, none, nullptr);
    const TParallelOptions options = Options(1, 2 * 30 * 1000);
    const TParallelOutcome out = RunParallel({&improving, &stalled}, 0, options, budget);

    ASSERT_FALSE(stalled.Taken.empty()) << "the stalled search never got the best order";
    const auto& [order, moves] = stalled.Taken.front();
    // The improving search's order of that moment, after the patience of the run.
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1000 - static_cast<int32_t>(moves / 1000)}));
    EXPECT_GT(moves, 0u);
    EXPECT_LE(moves, static_cast<uint64_t>(options.PatienceEpochs) * 1000);
    EXPECT_TRUE(improving.Taken.empty()) << "the best search is left alone";
    EXPECT_EQ(out.BestValue, 1000 - 30);
}

// Where two searches reach the goal in the same epoch, the one that needed fewer moves wins,
// whichever thread got there first: a run repeats for its seeds on any machine.
TEST(ParallelRun, TheGoalGoesToTheFewestMovesNotToTheFastestThread) {
    struct TCase {
        uint64_t ReachAt[2];
        int32_t First; // the search that reaches the goal first on the clock
        int32_t Winner;
    };
    const TCase cases[] = {
        {{500, 300}, 0, 1}, // the later on the clock needed fewer moves
        {{300, 500}, 1, 0},
        {{300, 300}, 1, 0}, // equal moves: the first search
    };
    for (const TCase& t : cases) {
        std::atomic<bool> reached{false};
        std::vector<std::unique_ptr<TFakeSearch>> searches;
        for (int32_t w = 0; w < 2; ++w) {
            const uint64_t at = t.ReachAt[w];
            searches.push_back(std::make_unique<TFakeSearch>(w, [at, w](uint64_t m) {
                return m >= at ? int64_t{-1} - w : int64_t{10};
            }));
        }
        searches[t.First]->AfterReach = [&] { reached = true; };
        searches[1 - t.First]->BeforeWork = [&] { WaitFor(reached); };
        const TProgressFn none;
        TSearchBudget budget(1e9, 0, none, nullptr);
        const TParallelOutcome out = RunParallel({searches[0].get(), searches[1].get()}, 0,
                                                 Options(2, 0), budget);
        EXPECT_TRUE(out.Reached);
        EXPECT_EQ(out.BestWorker, t.Winner) << t.ReachAt[0] << " " << t.ReachAt[1];
        EXPECT_EQ(out.BestValue, -1 - t.Winner);
    }
}

// Until a search improves on where it started, the progress shows the value it started from.
TEST(ParallelRun, TheProgressShowsTheStartingValueUntilABetterOne) {
    TFakeSearch flat(0, [](uint64_t) { return int64_t{42}; });
    TFakeSearch flatter(1, [](uint64_t) { return int64_t{40}; });
    std::atomic<bool> cancel{false};
    std::vector<int64_t> shown;
    const TProgressFn progress = [&](const TSearchProgress& p) {
        shown.push_back(p.BestTotal);
        cancel = true;
    };
    TSearchBudget budget(1e9, 0, progress, &cancel);
    RunParallel({&flat, &flatter}, 0, Options(1, 0), budget);
    ASSERT_FALSE(shown.empty());
    for (const int64_t best : shown)
        EXPECT_EQ(best, 40);
}
