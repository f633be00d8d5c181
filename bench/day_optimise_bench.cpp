// How the day's optimiser fares on days built like real ones, beside the exact solver alone.
//   build/release/bench/day_optimise_bench [--seeds 3] [--horse-gap 30] [--threads 2]
// For each shape (classes, starts) and seed: the largest riders' minimum R (whole minutes, the
// horses' fixed at H, lowered by 5 until the horses alone can be met, the change of arena as the
// riders') at which the day can be met, found by
// bisection with exact answers; then the optimiser's time to meet every gap at R and to prove the
// short gaps unavoidable at R + 1 (with the size of the cause it names), and the solver's time
// alone to decide each. A time of "-" is a run that did not settle within its limit.
#include "engine/day/day_decision.h"
#include "engine/day/day_optimise.h"
#include "tests/support/show_days.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double Since(TClock::time_point t) {
    return std::chrono::duration<double>(TClock::now() - t).count();
}

// Every gap of the day can be met: 1 yes, 0 no, -1 unknown within the limits.
int Feasible(const TShowDay& day, int32_t threads) {
    TShowDay copy = day;
    TDayOptimiseOptions o;
    o.Seconds = 20;
    o.Threads = threads;
    const TDayOptimiseResult r = OptimiseDay(copy, o);
    if (r.Best.Short == 0) return 1;
    if (r.LowerBound > 0) return 0;
    const auto start = TClock::now();
    TDayDecision d(day, 0, [&] { return Since(start) > 120; });
    const auto answer = d.Decide(0, 0);
    return answer == TDayDecision::TAnswer::Yes ? 1 : answer == TDayDecision::TAnswer::No ? 0 : -1;
}

TShowDay WithRiders(TShowDay day, int32_t minutes) {
    day.Rules.Rider = {TGapUnit::Minutes, minutes, 0};
    return day;
}

std::string Time(double seconds, bool settled) {
    if (!settled) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

struct TShape {
    int32_t Classes;
    int32_t Starts;
};

} // namespace

int main(int argc, char** argv) {
    int32_t seeds = 3;
    int32_t horseGap = 30;
    int32_t threads = 2;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seeds") == 0) seeds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--horse-gap") == 0) horseGap = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--threads") == 0) threads = std::atoi(argv[i + 1]);
    }
    const std::vector<TShape> shapes = {{4, 150}, {6, 200}, {8, 300}, {12, 400}};
    std::printf("%-13s %4s %5s %4s | %9s %9s | %9s %5s %9s\n", "day", "seed", "start", "R",
                "met at R", "solver", "proof R+1", "cause", "solver");
    for (const TShape& shape : shapes)
        for (int32_t seed = 1; seed <= seeds; ++seed) {
            // The horses' minimum a little lower where the horses alone cannot be met.
            TShowDay day;
            int32_t h = horseGap;
            for (; h >= 10; h -= 5) {
                day = RealisticDay(static_cast<uint32_t>(seed),
                                   {shape.Classes, shape.Starts, 2, 0, h});
                if (Feasible(WithRiders(day, 0), threads) == 1) break;
            }
            char name[32];
            std::snprintf(name, sizeof name, "%d/%d H%d", shape.Classes, shape.Starts, h);
            if (h < 10) {
                std::printf("%-13s %4d  horses alone cannot be met\n", name, seed);
                continue;
            }
            // The largest R in [lo, hi) that can be met.
            int32_t lo = 0;
            int32_t hi = 121;
            bool exact = true;
            while (hi - lo > 1) {
                const int32_t mid = (lo + hi) / 2;
                const int answer = Feasible(WithRiders(day, mid), threads);
                if (answer < 0) exact = false;
                (answer == 1 ? lo : hi) = mid;
            }
            const int32_t r = lo;
            TDayOptimiseOptions o;
            o.Seconds = 10;
            o.Threads = threads;
            TShowDay at = WithRiders(day, r);
            const TDayOptimiseResult met = OptimiseDay(at, o);
            auto start = TClock::now();
            TDayDecision solverAt(WithRiders(day, r), 0, [&] { return Since(start) > 60; });
            const bool solverMet = solverAt.Decide(0, 0) == TDayDecision::TAnswer::Yes;
            const double solverMetSeconds = Since(start);

            TShowDay above = WithRiders(day, r + 1);
            const TDayOptimiseResult proof = OptimiseDay(above, o);
            start = TClock::now();
            TDayDecision solverAbove(WithRiders(day, r + 1), 0, [&] { return Since(start) > 60; });
            const bool solverNo = solverAbove.Decide(0, 0) == TDayDecision::TAnswer::No;
            const double solverNoSeconds = Since(start);
            std::printf("%-13s %4d %5d %3d%s | %9s %9s | %9s %5zu %9s\n", name, seed,
                        proof.Start.Short, r, exact ? " " : "?",
                        Time(met.SearchSeconds, met.Best.Short == 0).c_str(),
                        Time(solverMetSeconds, solverMet).c_str(),
                        Time(proof.SearchSeconds, proof.LowerBound > 0).c_str(), proof.Cause.size(),
                        Time(solverNoSeconds, solverNo).c_str());
            std::fflush(stdout);
        }
}
