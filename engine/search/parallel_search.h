// Independent searches run side by side, one or more per core, that share their best orders.
// They work in epochs of a fixed number of moves each; between two epochs, while every search
// waits, the best order of all is found and handed to the searches that have stopped finding
// better ones of their own. Every decision depends on counts of moves, never on the clock, so a
// run with the same seeds and the same number of threads gives the same order, unless its time
// runs out first.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

struct TSearchProgress {
    double Fraction;   // of the budget used, 0 to 1
    int64_t BestTotal; // best value found so far
    uint64_t Moves;    // candidate moves tried so far, all searches together
};

using TProgressFn = std::function<void(const TSearchProgress&)>;

// The limits of a run, shared by its threads: wall time, a cancel flag, and the progress reports
// (sent from the calling thread only).
class TSearchBudget {
  public:
    TSearchBudget(double seconds, uint64_t maxMoves, const TProgressFn& progress,
                  const std::atomic<bool>* cancel);

    // True when the run must stop for lack of time or by cancellation. `report` is true on the
    // calling thread, which then sends a progress report every 50 ms.
    bool Spent(bool report, uint64_t moves, int64_t best);
    // The last report, once the run is over.
    void Finish(uint64_t moves, int64_t best) const;
    [[nodiscard]] double Seconds() const;
    [[nodiscard]] bool Cancelled() const { return WasCancelled.load(std::memory_order_relaxed); }
    [[nodiscard]] bool Over() const { return Stopped.load(std::memory_order_relaxed); }

  private:
    using TClock = std::chrono::steady_clock;
    [[nodiscard]] double Fraction(uint64_t moves, TClock::time_point now) const;

    double Limit;
    uint64_t MaxMoves;
    const TProgressFn& Progress;
    const std::atomic<bool>* Cancel;
    TClock::time_point Start;
    TClock::time_point LastReport;
    std::atomic<bool> WasCancelled{false};
    std::atomic<bool> Stopped{false};
};

class TSearchControl;

// One of the searches. Its value is the one the run minimises; the values of all workers of a
// run compare.
class TSearchWorker {
  public:
    virtual ~TSearchWorker() = default;

    // Works on until its own count of moves reaches `limit`, until it is done, or until
    // control.Stop says so (polled every few hundred moves). A worker whose best reaches the
    // run's threshold calls control.Reached at once and returns.
    virtual void Work(uint64_t limit, TSearchControl& control) = 0;
    [[nodiscard]] virtual uint64_t Moves() const = 0;
    // Moves of one epoch: about a few milliseconds of work.
    [[nodiscard]] virtual uint64_t EpochMoves() const = 0;
    // Its best is proven the best it can reach (its search space is settled): a worker without
    // a span that is done ends the run, as one that reaches the threshold. A worker with a span
    // that is done has no more pieces to run.
    [[nodiscard]] virtual bool Done() const { return false; }
    [[nodiscard]] virtual int64_t BestValue() const = 0;
    // The best order it holds (original indices by position); empty when it holds none.
    [[nodiscard]] virtual const std::vector<int32_t>& BestOrder() const = 0;
    // Goes on from another worker's order, of the given value. Workers that hold no order of
    // their own (a prover) ignore it.
    virtual void Take(const std::vector<int32_t>& /*order*/, int64_t /*value*/) {}
    // A value proven unbeatable from now on: a best below it ends the run. Read between epochs.
    [[nodiscard]] virtual int64_t Threshold() const { return std::numeric_limits<int64_t>::min(); }
    // Above 0: the worker runs on a thread of its own, in pieces of EpochMoves moves, and what
    // its i-th piece brings is read at the end of epoch (i + 1) x Span of the others, waiting
    // for it if need be: a prover, whose pieces take far longer than the others' epochs, then
    // neither holds them up at every epoch nor makes the run depend on its speed.
    [[nodiscard]] virtual int32_t Span() const { return 0; }
};

// What a worker sees of the run during an epoch.
class TSearchControl {
  public:
    // True when the worker must stop now: the time is spent, the run was cancelled, or another
    // worker reached the threshold earlier in this epoch (by its count of moves), so that the
    // winner does not depend on the threads' speed.
    bool Stop(uint64_t moves);
    // The time is spent, the run was cancelled, or a worker reached the threshold in this epoch:
    // for a worker whose moves do not compare with the others' (a prover), which has nothing to
    // bring to this epoch then.
    [[nodiscard]] bool Halted() const;
    // The worker's best reached the threshold after `moves` moves of its own.
    void Reached(uint64_t moves);
    // A better value of the worker's, for the progress reports.
    void Improved(int64_t value);
    [[nodiscard]] int64_t Threshold() const { return RunThreshold; }
    // Seconds since the run began.
    [[nodiscard]] double Seconds() const;

  private:
    friend class TParallelRun;
    struct TShared;
    TSearchControl(TShared& shared, int32_t worker, uint64_t epochStart, bool reports)
        : Shared(shared), Worker(worker), EpochStart(epochStart), Reports(reports) {}

    TShared& Shared;
    int32_t Worker;
    uint64_t EpochStart;
    bool Reports;
    bool Spanned = false;
    int64_t RunThreshold = 0;
};

struct TParallelOptions {
    int32_t Threads = 1;        // threads of the run; workers are dealt out to them in turn
    uint64_t MaxMoves = 0;      // of the workers without a span, shared evenly; 0 for no limit
    int32_t PatienceEpochs = 8; // epochs without a better best before a worker takes the best
};

struct TParallelOutcome {
    int32_t BestWorker = 0;         // whose best order is the run's best
    int64_t BestValue = 0;          // its value
    std::vector<int32_t> BestOrder; // its order
    bool Reached = false;           // a best below the threshold ended the run
    int64_t Threshold = 0;          // the threshold at the end, raised by the workers' proofs
    uint64_t Moves = 0;             // all workers together
};

// Runs the workers until a best value falls below `threshold` (or below a higher one that a
// worker proves), every worker without a span is done or has made its share of MaxMoves, the
// time is spent or the run is cancelled. Each worker with a span takes a thread of its own while
// threads are left for the others (else its pieces run between epochs); the others are dealt out
// to the remaining threads in turn; thread 0 is the calling one.
TParallelOutcome RunParallel(const std::vector<TSearchWorker*>& workers, int64_t threshold,
                             const TParallelOptions& options, TSearchBudget& budget);

// The number of threads to use: `asked` when above 0, else every core the machine offers.
[[nodiscard]] int32_t SearchThreads(int32_t asked);
// The seed of worker i of a run seeded with `seed`: worker 0 takes the run's own.
[[nodiscard]] uint64_t WorkerSeed(uint32_t seed, int32_t worker);
