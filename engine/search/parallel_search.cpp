#include "engine/search/parallel_search.h"

#include <algorithm>
#include <barrier>
#include <condition_variable>
#include <mutex>
#include <thread>

TSearchBudget::TSearchBudget(double seconds, uint64_t maxMoves, const TProgressFn& progress,
                             const std::atomic<bool>* cancel)
    : Limit(seconds), MaxMoves(maxMoves), Progress(progress), Cancel(cancel), Start(TClock::now()),
      LastReport(Start) {}

bool TSearchBudget::Spent(bool report, uint64_t moves, int64_t best) {
    if (Stopped.load(std::memory_order_relaxed)) return true;
    if (Cancel != nullptr && Cancel->load(std::memory_order_relaxed)) {
        WasCancelled.store(true, std::memory_order_relaxed);
        Stopped.store(true, std::memory_order_relaxed);
        return true;
    }
    const auto now = TClock::now();
    if (std::chrono::duration<double>(now - Start).count() >= Limit) {
        Stopped.store(true, std::memory_order_relaxed);
        return true;
    }
    if (report && Progress && now - LastReport >= std::chrono::milliseconds(50)) {
        LastReport = now;
        Progress({Fraction(moves, now), best, moves});
    }
    return false;
}

void TSearchBudget::Finish(uint64_t moves, int64_t best) const {
    if (Progress) Progress({1.0, best, moves});
}

double TSearchBudget::Seconds() const {
    return std::chrono::duration<double>(TClock::now() - Start).count();
}

double TSearchBudget::Fraction(uint64_t moves, TClock::time_point now) const {
    double f = Limit > 0 ? std::chrono::duration<double>(now - Start).count() / Limit : 1.0;
    if (MaxMoves > 0) f = std::max(f, static_cast<double>(moves) / static_cast<double>(MaxMoves));
    return std::clamp(f, 0.0, 1.0);
}

struct TSearchControl::TShared {
    TSearchBudget* Budget = nullptr;
    // Where the first worker to reach the threshold in this epoch did so: its moves in the
    // epoch, shifted, and its index below them. All ones while none has.
    std::atomic<uint64_t> ReachPoint{NoReach};
    std::atomic<int64_t> LiveBest{std::numeric_limits<int64_t>::max()};
    std::atomic<uint64_t> MovesBefore{0}; // of all workers, at the last barrier
    std::atomic<bool> Ending{false};      // the run is over: workers with a span stop

    static constexpr uint64_t NoReach = std::numeric_limits<uint64_t>::max();
    static constexpr int WorkerBits = 16;
};

bool TSearchControl::Stop(uint64_t moves) {
    if (Spanned) return Halted();
    const uint64_t point = Shared.ReachPoint.load(std::memory_order_relaxed);
    if (point != TShared::NoReach) {
        const uint64_t mine =
            ((moves - EpochStart) << TShared::WorkerBits) | static_cast<uint64_t>(Worker);
        if (mine > point) return true;
    }
    const uint64_t all = Shared.MovesBefore.load(std::memory_order_relaxed) + moves - EpochStart;
    return Shared.Budget->Spent(Reports, all, Shared.LiveBest.load(std::memory_order_relaxed));
}

bool TSearchControl::Halted() const {
    if (Spanned) return Shared.Ending.load() || Shared.Budget->Spent(false, 0, 0);
    return Shared.ReachPoint.load(std::memory_order_relaxed) != TShared::NoReach ||
           Shared.Budget->Spent(false, 0, 0);
}

void TSearchControl::Reached(uint64_t moves) {
    if (Spanned) return;
    const uint64_t mine =
        ((moves - EpochStart) << TShared::WorkerBits) | static_cast<uint64_t>(Worker);
    uint64_t point = Shared.ReachPoint.load(std::memory_order_relaxed);
    while (mine < point && !Shared.ReachPoint.compare_exchange_weak(point, mine)) {
    }
}

void TSearchControl::Improved(int64_t value) {
    int64_t best = Shared.LiveBest.load(std::memory_order_relaxed);
    while (value < best && !Shared.LiveBest.compare_exchange_weak(best, value)) {
    }
}

double TSearchControl::Seconds() const {
    return Shared.Budget->Seconds();
}

// The run's state between epochs; only the barrier's completion writes it, while every thread
// of the other workers waits.
class TParallelRun {
  public:
    TParallelRun(const std::vector<TSearchWorker*>& workers, int64_t threshold,
                 const TParallelOptions& options, TSearchBudget& budget)
        : Workers(workers), W(static_cast<int32_t>(workers.size())), Options(options),
          Limit(static_cast<std::size_t>(W), 0), LastBest(static_cast<std::size_t>(W)),
          Stale(static_cast<std::size_t>(W), 0), Finished(static_cast<std::size_t>(W), false),
          Seen(static_cast<std::size_t>(W)) {
        Shared.Budget = &budget;
        Out.Threshold = threshold;
        for (int32_t w = 0; w < W; ++w) {
            (Workers[w]->Span() > 0 ? Spanned : Plain).push_back(w);
            Seen[w].Value = Workers[w]->BestValue();
            LastBest[w] = Seen[w].Value;
            // The progress shows the best starting value until a worker improves on it.
            Shared.LiveBest = std::min(Shared.LiveBest.load(), Seen[w].Value);
        }
        const auto spanned = static_cast<int32_t>(Spanned.size());
        const int32_t threads = std::max(1, options.Threads);
        Threaded = spanned > 0 && threads > spanned;
        Threads = std::clamp(Threaded ? threads - spanned : threads, 1,
                             std::max(1, static_cast<int32_t>(Plain.size())));
        // The moves allowed are shared evenly; the first workers take what does not divide.
        const auto plain = static_cast<uint64_t>(Plain.size());
        for (std::size_t k = 0; k < Plain.size() && options.MaxMoves > 0; ++k)
            Limit[Plain[k]] =
                std::max<uint64_t>(1, options.MaxMoves / plain + (k < options.MaxMoves % plain));
        Pieces.resize(Spanned.size());
        SpannedMoves.assign(Spanned.size(), 0);
        Decide();
    }

    TParallelOutcome Run() {
        std::vector<std::thread> spanned;
        if (Threaded)
            for (std::size_t k = 0; k < Spanned.size(); ++k)
                spanned.emplace_back([this, k] { SpannedLoop(k); });
        auto completion = [this]() noexcept { Decide(); };
        std::barrier sync(Threads, completion);
        const auto work = [&](int32_t t) {
            while (!Over) {
                for (std::size_t k = static_cast<std::size_t>(t); k < Plain.size();
                     k += static_cast<std::size_t>(Threads))
                    if (!Finished[Plain[k]]) Epoch(Plain[k], t == 0);
                sync.arrive_and_wait();
            }
        };
        std::vector<std::thread> others;
        for (int32_t t = 1; t < Threads; ++t)
            others.emplace_back(work, t);
        work(0);
        for (std::thread& t : others)
            t.join();
        {
            const std::lock_guard lock(Mutex);
            Shared.Ending = true;
        }
        Signal.notify_all();
        for (std::thread& t : spanned)
            t.join();
        return Out;
    }

  private:
    // What the run has read of a worker: live between epochs for the others, after each of its
    // pieces for a worker with a span.
    struct TSeen {
        int64_t Value = 0;
        int64_t Threshold = std::numeric_limits<int64_t>::min();
        std::vector<int32_t> Order;
        bool Done = false;
    };
    // The handshake with the thread of a worker with a span.
    struct TPiece {
        bool Go = false;    // may start its next piece
        bool Ready = false; // has finished a piece not yet read
    };

    void Epoch(int32_t w, bool reports) {
        TSearchWorker& worker = *Workers[w];
        TSearchControl control(Shared, w, worker.Moves(), reports);
        control.RunThreshold = Out.Threshold;
        uint64_t limit = worker.Moves() + worker.EpochMoves();
        if (Limit[w] > 0) limit = std::min(limit, Limit[w]);
        worker.Work(limit, control);
    }

    void Piece(int32_t w) {
        TSearchWorker& worker = *Workers[w];
        TSearchControl control(Shared, w, worker.Moves(), false);
        control.Spanned = true;
        worker.Work(worker.Moves() + worker.EpochMoves(), control);
    }

    void SpannedLoop(std::size_t k) {
        const int32_t w = Spanned[k];
        for (;;) {
            {
                std::unique_lock lock(Mutex);
                Signal.wait(lock, [&] { return Pieces[k].Go || Shared.Ending; });
                if (Shared.Ending) return;
                Pieces[k].Go = false;
            }
            Piece(w);
            {
                const std::lock_guard lock(Mutex);
                Pieces[k].Ready = true;
            }
            Signal.notify_all();
        }
    }

    // At the end of epoch (i + 1) x Span: piece i of each worker with a span, read.
    void ReadPieces() {
        for (std::size_t k = 0; k < Spanned.size(); ++k) {
            const int32_t w = Spanned[k];
            TSearchWorker& worker = *Workers[w];
            if (Seen[w].Done || Epochs % worker.Span() != 0) continue;
            if (Threaded) {
                std::unique_lock lock(Mutex);
                Signal.wait(lock, [&] { return Pieces[k].Ready; });
                Pieces[k].Ready = false;
            } else {
                Piece(w);
            }
            SpannedMoves[k] = worker.Moves();
            Seen[w].Threshold = worker.Threshold();
            Seen[w].Done = worker.Done();
            if (worker.BestValue() < Seen[w].Value) {
                Seen[w].Value = worker.BestValue();
                Seen[w].Order = worker.BestOrder();
            }
        }
    }

    void StartPieces() {
        if (!Threaded) return;
        {
            const std::lock_guard lock(Mutex);
            for (std::size_t k = 0; k < Spanned.size(); ++k) {
                const int32_t w = Spanned[k];
                if (!Seen[w].Done && Epochs % Workers[w]->Span() == 0) Pieces[k].Go = true;
            }
        }
        Signal.notify_all();
    }

    [[nodiscard]] const std::vector<int32_t>& OrderOf(int32_t w) const {
        return Workers[w]->Span() > 0 ? Seen[w].Order : Workers[w]->BestOrder();
    }

    // Between two epochs: whether the run is over, and which workers take the best order.
    void Decide() {
        if (Started) ++Epochs;
        Started = true;
        if (Epochs > 0) ReadPieces();
        uint64_t moves = 0;
        for (const int32_t w : Plain) {
            moves += Workers[w]->Moves();
            Seen[w].Value = Workers[w]->BestValue();
            Seen[w].Threshold = Workers[w]->Threshold();
        }
        for (const uint64_t m : SpannedMoves)
            moves += m;
        Out.Moves = moves;
        Shared.MovesBefore = moves;
        Over = true;
        if (W == 0) return;
        const uint64_t point = Shared.ReachPoint.exchange(TSearchControl::TShared::NoReach);
        if (point != TSearchControl::TShared::NoReach)
            return Settle(static_cast<int32_t>(
                              point & ((uint64_t{1} << TSearchControl::TShared::WorkerBits) - 1)),
                          true);
        // A plain worker is done when its best is proven: it says so as it gets there, or it was
        // so from the start.
        for (const int32_t w : Plain)
            if (Workers[w]->Done()) return Settle(w, true);
        for (int32_t w = 0; w < W; ++w)
            Out.Threshold = std::max(Out.Threshold, Seen[w].Threshold);
        int32_t best = 0;
        for (int32_t w = 1; w < W; ++w)
            if (Seen[w].Value < Seen[best].Value) best = w;
        if (Seen[best].Value < Out.Threshold) return Settle(best, true);
        Settle(best, false);
        if (Shared.Budget->Over()) return;
        bool all = true;
        for (const int32_t w : Plain) {
            Finished[w] = Workers[w]->Done() || (Limit[w] > 0 && Workers[w]->Moves() >= Limit[w]);
            all = all && Finished[w];
        }
        if (all) return;
        Over = false;
        Share(best);
        StartPieces();
    }

    void Settle(int32_t best, bool reached) {
        Out.BestWorker = best;
        Out.BestValue = Seen[best].Value;
        Out.BestOrder = OrderOf(best);
        Out.Reached = reached;
    }

    // A worker that has found nothing better of its own for a while goes on from the best
    // order of all, when that is better than its own.
    void Share(int32_t best) {
        const int64_t value = Seen[best].Value;
        const std::vector<int32_t>& order = OrderOf(best);
        for (const int32_t w : Plain) {
            TSearchWorker& worker = *Workers[w];
            if (worker.BestValue() < LastBest[w]) {
                LastBest[w] = worker.BestValue();
                Stale[w] = 0;
                continue;
            }
            if (++Stale[w] < Options.PatienceEpochs || Finished[w] || value >= worker.BestValue() ||
                order.empty())
                continue;
            worker.Take(order, value);
            LastBest[w] = worker.BestValue();
            Stale[w] = 0;
        }
    }

    const std::vector<TSearchWorker*>& Workers;
    int32_t W;
    const TParallelOptions& Options;
    std::vector<int32_t> Plain;   // workers dealt out to the threads of the run
    std::vector<int32_t> Spanned; // workers with a span
    bool Threaded = false;        // the workers with a span have threads of their own
    int32_t Threads = 1;          // for the plain workers
    std::vector<uint64_t> Limit;  // moves of each plain worker; 0 for none
    TSearchControl::TShared Shared;
    std::vector<int64_t> LastBest;
    std::vector<int32_t> Stale;
    std::vector<bool> Finished;
    std::vector<TSeen> Seen;
    std::vector<TPiece> Pieces;
    std::vector<uint64_t> SpannedMoves; // of each worker with a span, as last read
    std::mutex Mutex;
    std::condition_variable Signal;
    uint64_t Epochs = 0;
    bool Started = false;
    bool Over = false;
    TParallelOutcome Out;
};

TParallelOutcome RunParallel(const std::vector<TSearchWorker*>& workers, int64_t threshold,
                             const TParallelOptions& options, TSearchBudget& budget) {
    TParallelRun run(workers, threshold, options, budget);
    return run.Run();
}

int32_t SearchThreads(int32_t asked) {
    if (asked > 0) return asked;
    return std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
}

uint64_t WorkerSeed(uint32_t seed, int32_t worker) {
    if (worker == 0) return seed;
    // SplitMix64's finaliser spreads neighbouring seeds apart.
    uint64_t z = seed + static_cast<uint64_t>(worker) * 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}
