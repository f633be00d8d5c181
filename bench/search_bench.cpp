// Quality of the search on seeded test sets, against the greedy and the lower bound.
//   build/release/bench/search_bench [--sets 10] [--reference 10] [--detail] [--bounds]
// For every set: the greedy's total, the search's total with a 0.1 s and a 1 s budget
// (seed 1), whether the lower bound was reached and when. "Best known" is the best total of all
// runs on the set; --reference S adds, where the 1 s run did not reach the bound, runs of S
// seconds with seeds 2 to 4, so that it is the best of much longer searches. --bounds adds a
// table of the lower bound against the sum of the participants' shares (each rider and horse
// spread alone, the bound of earlier versions): how many sets each proves without close repeats
// impossible (bound > 0) or proves optimal (bound = best known), the median of best known /
// bound, and the time of LowerBound on the greedy's order.
#include "engine/neighbour/lower_bound.h"
#include "engine/neighbour/search_order.h"
#include "tests/support/search_sets.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct TFamily {
    const char* Name;
    std::function<std::unique_ptr<TCompetition>(uint32_t seed)> Make;
};

struct TSetRun {
    int64_t Greedy = 0;
    int64_t Bound = 0;
    int64_t Short = 0;        // 0.1 s
    int64_t Long = 0;         // 1 s
    int64_t Best = 0;         // best total of every run
    double ShortToBound = -1; // seconds until the bound was reached, -1 if never
    double LongToBound = -1;
    int32_t GreedyConflicts = 0;
    int32_t LongConflicts = 0;
    int64_t Shares = 0;      // the sum of the participants' shares
    double BoundSeconds = 0; // LowerBound on the greedy's order, median of 5
};

int64_t Shares(const TCompetition& c) {
    int64_t sum = 0;
    for (int32_t r = 0; r < c.NbJk; ++r)
        sum += ParticipantLowerBound(c.Jks[r].Count, c.NbPass, c.Deep);
    for (int32_t h = 0; h < c.NbCv; ++h)
        sum += ParticipantLowerBound(c.Cvs[h].Count, c.NbPass, c.Deep);
    return sum;
}

double BoundSeconds(const TCompetition& c) {
    std::vector<double> times;
    for (int k = 0; k < 5; ++k) {
        const auto start = std::chrono::steady_clock::now();
        static_cast<void>(LowerBound(c));
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

int32_t Conflicts(TCompetition& c) {
    int32_t ok = 0;
    static_cast<void>(c.CalcProximity(ok));
    return c.NbPass - ok;
}

TSearchResult Run(const TCompetition& set, double seconds, uint32_t seed, int32_t* conflicts) {
    auto c = std::make_unique<TCompetition>(set);
    TSearchOptions options;
    options.Seconds = seconds;
    options.Seed = seed;
    const auto r = SearchOrder(*c, options);
    if (c->CalcAllCosts() != r.BestTotal) {
        std::fprintf(stderr, "stored order does not match the reported total\n");
        std::exit(1);
    }
    if (conflicts != nullptr) *conflicts = Conflicts(*c);
    return r;
}

TSetRun Measure(const TCompetition& set, double reference) {
    TSetRun f;
    const auto quick = Run(set, 0.1, 1, nullptr);
    const auto full = Run(set, 1.0, 1, &f.LongConflicts);
    f.Greedy = full.GreedyTotal;
    f.Bound = full.LowerBound;
    f.Short = quick.BestTotal;
    f.Long = full.BestTotal;
    f.Best = std::min(f.Short, f.Long);
    if (quick.ProvenOptimal) f.ShortToBound = quick.SecondsToBest;
    if (full.ProvenOptimal) f.LongToBound = full.SecondsToBest;
    if (reference > 0 && !full.ProvenOptimal)
        for (uint32_t seed = 2; seed <= 4; ++seed)
            f.Best = std::min(f.Best, Run(set, reference, seed, nullptr).BestTotal);
    auto greedy = std::make_unique<TCompetition>(set);
    TSearchOptions none;
    none.Seconds = 0;
    SearchOrder(*greedy, none);
    f.GreedyConflicts = Conflicts(*greedy);
    f.Shares = Shares(set);
    f.BoundSeconds = BoundSeconds(*greedy);
    if (f.Bound > f.Best || f.Shares > f.Bound) {
        std::fprintf(stderr,
                     "lower bound %lld above the best order %lld or below the shares %lld\n",
                     static_cast<long long>(f.Bound), static_cast<long long>(f.Best),
                     static_cast<long long>(f.Shares));
        std::exit(1);
    }
    return f;
}

// How far above the best known total, in percent.
double Above(int64_t total, int64_t best) {
    return 100.0 * (static_cast<double>(total) / static_cast<double>(best) - 1.0);
}

// Mean and worst of a list of values, each followed by `unit` (" %" for percentages); "-" when
// the list is empty (every set had an order without repeats).
std::string MeanAndWorst(const std::vector<double>& values, const char* unit) {
    if (values.empty()) return "-";
    double sum = 0;
    for (const double v : values)
        sum += v;
    char text[48];
    std::snprintf(text, sizeof text, "%.2f%s, %.2f%s", sum / static_cast<double>(values.size()),
                  unit, *std::max_element(values.begin(), values.end()), unit);
    return text;
}

std::string Seconds(const std::vector<double>& times) {
    if (times.empty()) return "-";
    char text[48];
    std::snprintf(text, sizeof text, "%.3f / %.3f s", times[times.size() / 2], times.back());
    return text;
}

struct TSummary {
    double Sum = 0;
    int32_t Count = 0;
    int32_t WithRepeats = 0;
    void Add(int64_t total) {
        Sum += static_cast<double>(total);
        ++Count;
        WithRepeats += total > 0 ? 1 : 0;
    }
    [[nodiscard]] std::string Mean() const {
        char text[32];
        std::snprintf(text, sizeof text, "%.4g", Count > 0 ? Sum / Count : 0.0);
        return text;
    }
};

// What the bounds say on a family's sets.
struct TBoundSummary {
    int32_t PositiveShares = 0;
    int32_t PositiveBound = 0;
    int32_t ProvenShares = 0;
    int32_t ProvenBound = 0;
    std::vector<double> RatioShares; // best known / bound, where the bound is above 0
    std::vector<double> RatioBound;
    std::vector<double> Seconds;

    void Add(const TSetRun& f) {
        PositiveShares += f.Shares > 0 ? 1 : 0;
        PositiveBound += f.Bound > 0 ? 1 : 0;
        ProvenShares += f.Best == f.Shares ? 1 : 0;
        ProvenBound += f.Best == f.Bound ? 1 : 0;
        if (f.Shares > 0)
            RatioShares.push_back(static_cast<double>(f.Best) / static_cast<double>(f.Shares));
        if (f.Bound > 0)
            RatioBound.push_back(static_cast<double>(f.Best) / static_cast<double>(f.Bound));
        Seconds.push_back(f.BoundSeconds);
    }
};

double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median ratio with three decimals; "-" when no bound was above 0.
std::string MedianRatio(const std::vector<double>& ratios) {
    if (ratios.empty()) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", MedianOf(ratios));
    return text;
}

std::string Milliseconds(const std::vector<double>& seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f / %.1f ms", 1e3 * MedianOf(seconds),
                  1e3 * *std::max_element(seconds.begin(), seconds.end()));
    return text;
}

} // namespace

int main(int argc, char** argv) {
    int32_t sets = 10;
    double reference = 0;
    bool detail = false;
    bool bounds = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sets") == 0 && i + 1 < argc)
            sets = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--reference") == 0 && i + 1 < argc)
            reference = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--detail") == 0)
            detail = true;
        else if (std::strcmp(argv[i], "--bounds") == 0)
            bounds = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--sets N] [--reference SECONDS] [--detail] [--bounds]\n",
                         argv[0]);
            return 2;
        }
    }

    const std::vector<TFamily> families = {
        {"48 random, depth 12", [](uint32_t s) { return RandomSet(48, 12, s); }},
        {"48 random, depth 48", [](uint32_t s) { return RandomSet(48, 48, s); }},
        {"256 random, depth 48", [](uint32_t s) { return RandomSet(256, 48, s); }},
        {"120, 20 riders x 3-5, depth 12",
         [](uint32_t s) { return RidersClass(120, 20, 3, 5, 12, s); }},
        {"120, 20 riders x 3-5, depth 16",
         [](uint32_t s) { return RidersClass(120, 20, 3, 5, 16, s); }},
        {"120, 20 riders x 3-5, depth 19",
         [](uint32_t s) { return RidersClass(120, 20, 3, 5, 19, s); }},
        // The same classes at a depth no order can keep: each rider alone fits, together not.
        {"120, 20 riders x 3-5, depth 21",
         [](uint32_t s) {
             auto c = RidersClass(120, 20, 3, 5, 19, s);
             c->SetDeep(21);
             return c;
         }},
    };
    std::vector<std::pair<const char*, TBoundSummary>> boundRows;

    std::printf("| family | sets | bound > 0 | without close repeats: known / greedy / 0.1 s / 1 s "
                "| greedy: mean total (passages in conflict) | 0.1 s: mean total | 1 s: mean total "
                "(passages in conflict) | greedy / best known (mean, worst) | above best known, "
                "0.1 s / 1 s (mean, worst) | bound reached 0.1 s / 1 s | time to bound, 1 s runs "
                "(median / max) |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& family : families) {
        TSummary greedy, quick, full;
        int32_t positive = 0, quickHits = 0, fullHits = 0, greedyConflicts = 0, fullConflicts = 0;
        int32_t zeroKnown = 0;
        std::vector<double> greedyRatio, quickAbove, fullAbove, times;
        TBoundSummary boundRow;
        for (int32_t k = 0; k < sets; ++k) {
            const auto set = family.Make(static_cast<uint32_t>(k + 1));
            const auto f = Measure(*set, reference);
            boundRow.Add(f);
            positive += f.Bound > 0 ? 1 : 0;
            greedy.Add(f.Greedy);
            quick.Add(f.Short);
            full.Add(f.Long);
            greedyConflicts += f.GreedyConflicts;
            fullConflicts += f.LongConflicts;
            zeroKnown += f.Best == 0 ? 1 : 0;
            if (f.Best > 0) {
                greedyRatio.push_back(static_cast<double>(f.Greedy) / static_cast<double>(f.Best));
                quickAbove.push_back(Above(f.Short, f.Best));
                fullAbove.push_back(Above(f.Long, f.Best));
            }
            quickHits += f.ShortToBound >= 0 ? 1 : 0;
            fullHits += f.LongToBound >= 0 ? 1 : 0;
            if (f.LongToBound >= 0) times.push_back(f.LongToBound);
            if (detail)
                std::fprintf(stderr,
                             "%s #%d: bound %lld (shares %lld), greedy %lld (%d in conflict), "
                             "0.1 s %lld, 1 s %lld (%d in conflict), best known %lld, bound "
                             "reached after %.3f s\n",
                             family.Name, k + 1, static_cast<long long>(f.Bound),
                             static_cast<long long>(f.Shares), static_cast<long long>(f.Greedy),
                             f.GreedyConflicts, static_cast<long long>(f.Short),
                             static_cast<long long>(f.Long), f.LongConflicts,
                             static_cast<long long>(f.Best), f.LongToBound);
        }
        std::sort(times.begin(), times.end());
        std::printf(
            "| %s | %d | %d | %d / %d / %d / %d | %s (%.1f) | %s | %s (%.1f) | %s | %s / %s "
            "| %d / %d | %s |\n",
            family.Name, sets, positive, zeroKnown, sets - greedy.WithRepeats,
            sets - quick.WithRepeats, sets - full.WithRepeats, greedy.Mean().c_str(),
            static_cast<double>(greedyConflicts) / sets, quick.Mean().c_str(), full.Mean().c_str(),
            static_cast<double>(fullConflicts) / sets, MeanAndWorst(greedyRatio, "").c_str(),
            MeanAndWorst(quickAbove, " %").c_str(), MeanAndWorst(fullAbove, " %").c_str(),
            quickHits, fullHits, Seconds(times).c_str());
        std::fflush(stdout);
        boundRows.emplace_back(family.Name, boundRow);
    }
    if (!bounds) return 0;
    std::printf("\n| family | sets | bound > 0: shares / bound | proven optimal: shares / bound "
                "| best known / bound, median: shares / bound | LowerBound time (median / max) "
                "|\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const auto& [name, row] : boundRows) {
        std::printf("| %s | %d | %d / %d | %d / %d | %s / %s | %s |\n", name, sets,
                    row.PositiveShares, row.PositiveBound, row.ProvenShares, row.ProvenBound,
                    MedianRatio(row.RatioShares).c_str(), MedianRatio(row.RatioBound).c_str(),
                    Milliseconds(row.Seconds).c_str());
    }
    return 0;
}
