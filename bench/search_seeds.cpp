// How robustly the search reaches the lower bound, counted in candidate moves so that the
// figures do not depend on the machine's load.
//   build/release/bench/search_seeds [--family 120/19] [--sets 10] [--seeds 20] [--moves 22000000]
// For every test set and seed: a run of at most --moves moves (about one second of search); prints
// per set how many seeds reached the bound, the median and largest moves and wall time that
// took (1e9 s for a run that did not), and how many runs took at most a second.
#include "engine/neighbour/search_order.h"
#include "tests/support/search_sets.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<TCompetition> Make(const std::string& family, uint32_t seed) {
    if (family == "48/12") return RandomSet(48, 12, seed);
    if (family == "48/48") return RandomSet(48, 48, seed);
    if (family == "256/48") return RandomSet(256, 48, seed);
    if (family == "120/12") return RidersClass(120, 20, 3, 5, 12, seed);
    if (family == "120/16") return RidersClass(120, 20, 3, 5, 16, seed);
    if (family == "120/19") return RidersClass(120, 20, 3, 5, 19, seed);
    std::fprintf(stderr, "families: 48/12 48/48 256/48 120/12 120/16 120/19\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    std::string family = "120/19";
    int32_t sets = 10, firstSet = 1, seeds = 20;
    uint64_t budget = 22'000'000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--family") == 0)
            family = argv[i + 1];
        else if (std::strcmp(argv[i], "--sets") == 0)
            sets = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--first") == 0)
            firstSet = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--seeds") == 0)
            seeds = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--moves") == 0)
            budget = std::strtoull(argv[i + 1], nullptr, 10);
        else {
            std::fprintf(stderr,
                         "usage: %s [--family F] [--first K] [--sets N] [--seeds S] "
                         "[--moves M]\n",
                         argv[0]);
            return 2;
        }
    }
    int32_t hitsAll = 0;
    long withinAll = 0;
    uint64_t movesAll = 0;
    const auto start = std::chrono::steady_clock::now();
    std::printf("| set | bound | reached | median moves | max moves | mean total | median time | "
                "max time | within 1 s |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (int32_t k = firstSet; k < firstSet + sets; ++k) {
        const auto set = Make(family, static_cast<uint32_t>(k));
        std::vector<uint64_t> moves;
        std::vector<double> times;
        double sum = 0;
        int64_t bound = 0;
        for (int32_t s = 1; s <= seeds; ++s) {
            auto c = std::make_unique<TCompetition>(*set);
            TSearchOptions options;
            options.Seconds = 1e9;
            options.MaxMoves = budget;
            options.Seed = static_cast<uint32_t>(s);
            const auto t0 = std::chrono::steady_clock::now();
            const auto r = SearchOrder(*c, options);
            const double secs =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            bound = r.LowerBound;
            sum += static_cast<double>(r.BestTotal);
            movesAll += r.Moves;
            if (r.ProvenOptimal) moves.push_back(r.Moves);
            times.push_back(r.ProvenOptimal ? secs : 1e9);
        }
        std::sort(moves.begin(), moves.end());
        std::sort(times.begin(), times.end());
        hitsAll += static_cast<int32_t>(moves.size());
        const auto within =
            std::count_if(times.begin(), times.end(), [](double t) { return t <= 1.0; });
        withinAll += within;
        std::printf("| #%d | %lld | %zu / %d | %s | %s | %.4g | %.3f s | %.3f s | %ld |\n", k,
                    static_cast<long long>(bound), moves.size(), seeds,
                    moves.empty() ? "-" : std::to_string(moves[moves.size() / 2]).c_str(),
                    moves.empty() ? "-" : std::to_string(moves.back()).c_str(), sum / seeds,
                    times[times.size() / 2], times.back(), static_cast<long>(within));
        std::fflush(stdout);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("reached: %d / %d runs, %ld within 1 s; %.1f M moves/s\n", hitsAll, sets * seeds,
                withinAll, static_cast<double>(movesAll) / seconds * 1e-6);
    return 0;
}
