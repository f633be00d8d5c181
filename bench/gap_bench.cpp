// The optimisation of the gaps on classes near the limit of what can be met.
//   build/release/bench/gap_bench [--fields 6] [--sizes 30,48,72,120] [--label 10] [--detail]
//                                 [--hard | --starts]
// For each size, seeded classes as organisers enter them (tests/support/gap_classes.h). The
// riders' minimum of each is set at its limit, found by bisection: the largest minimum, in whole
// minutes, for which an order meets every gap. Each answer is exact: "yes" comes with an order
// without a short gap, "no" with a proof (a counting bound, or the SAT solver's), from runs of
// --label seconds; a class whose limit stays unknown, or lies outside 15 to 40 minutes, is
// replaced by the next seed. Then two fields per class: at the limit (every gap can be met) and
// one minute past it (short gaps cannot be avoided). The table gives, for budgets of 0.3, 1 and
// 3 s on every core, the share of the first where the optimiser meets every gap, and of the
// second where it proves its short gaps unavoidable.
#include "engine/gaps/gap_search.h"
#include "engine/gaps/gap_solver.h"
#include "tests/support/gap_classes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double Budgets[] = {0.3, 1.0, 3.0};
constexpr int32_t LeastMinimum = 15;
constexpr int32_t MostMinimum = 40;

enum class TAnswer { Yes, No, Unknown };

// The riders' minimum of a field: minutes, or starts for a field whose minimums are in starts.
TGapSearchResult Run(const TGapField& field, int32_t riderMinimum, double seconds, uint32_t seed) {
    auto c = std::make_unique<TCompetition>(*field.Class);
    TStartListSettings s = field.Settings;
    if (s.RiderGapUnit == TGapUnit::Starts)
        s.RiderGapStarts = riderMinimum;
    else
        s.RiderGapMinutes = riderMinimum;
    TGapSearchOptions options;
    options.Seconds = seconds;
    options.Seed = seed;
    return SearchGaps(*c, s, options);
}

TAnswer Decide(const TGapField& field, int32_t riderMinutes, double seconds) {
    const TGapSearchResult r = Run(field, riderMinutes, seconds, 99);
    if (r.Best.Short == 0) return TAnswer::Yes;
    if (r.LowerBound > 0) return TAnswer::No;
    return TAnswer::Unknown;
}

// Seconds the exact decision alone takes to prove "no order meets every gap" one past the limit,
// with or without its spacing clauses; a negative time when it did not within `cap` seconds.
double ProofSeconds(const TGapField& field, int32_t riderMinimum, bool spacing, double cap) {
    TStartListSettings s = field.Settings;
    if (s.RiderGapUnit == TGapUnit::Starts)
        s.RiderGapStarts = riderMinimum;
    else
        s.RiderGapMinutes = riderMinimum;
    const TGapRules rules(field.Class->NbPass, s);
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    TGapDecision d(
        *field.Class, rules, 0, [&] { return seconds() > cap; }, TSatSolver::DefaultBudget,
        spacing);
    const bool no = d.Decide(0, int64_t{1} << 40) == TGapDecision::TAnswer::No;
    return no ? seconds() : -1;
}

// The largest riders' minimum with every gap met, or -1 when some answer stayed unknown.
int32_t Limit(const TGapField& field, double seconds) {
    const bool starts = field.Settings.RiderGapUnit == TGapUnit::Starts;
    int32_t yes = starts ? 1 : 5;
    int32_t no = starts ? field.Class->NbPass : 120;
    if (Decide(field, yes, seconds) != TAnswer::Yes || Decide(field, no, seconds) != TAnswer::No)
        return -1;
    while (no - yes > 1) {
        const int32_t mid = (yes + no) / 2;
        const TAnswer a = Decide(field, mid, seconds);
        if (a == TAnswer::Unknown) return -1;
        (a == TAnswer::Yes ? yes : no) = mid;
    }
    return yes;
}

struct TRow {
    int32_t Size = 0;
    int32_t Fields = 0;
    int32_t Met[3] = {};
    int32_t Unavoidable[3] = {}; // past the limit: some short gap proven unavoidable
    int32_t Proven[3] = {};      // past the limit: the short gaps found proven the fewest
    int32_t BySolver = 0;        // proofs at 3 s that needed the exact decision
    int32_t Replaced = 0;        // classes whose limit stayed unknown or out of range
    double Seconds = 0;          // of labelling
    // The exact decision alone, one past the limit: proofs within the cap and their seconds,
    // plain and with the spacing clauses.
    int32_t PlainProofs = 0;
    int32_t SpacingProofs = 0;
    double PlainSeconds = 0;
    double SpacingSeconds = 0;
};

} // namespace

int main(int argc, char** argv) {
    int32_t fields = 6;
    double label = 10;
    bool detail = false;
    // The hard kind of class (tests/support/gap_classes.h HardField), minimums in minutes or in
    // starts, whatever its limit.
    bool hard = false;
    bool inStarts = false;
    std::vector<int32_t> sizes{30, 48, 72, 120};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fields") == 0 && i + 1 < argc) {
            fields = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--label") == 0 && i + 1 < argc) {
            label = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) {
            sizes.clear();
            std::stringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');)
                sizes.push_back(std::atoi(item.c_str()));
        } else if (std::strcmp(argv[i], "--detail") == 0) {
            detail = true;
        } else if (std::strcmp(argv[i], "--hard") == 0) {
            hard = true;
        } else if (std::strcmp(argv[i], "--starts") == 0) {
            hard = true;
            inStarts = true;
        } else {
            std::fprintf(stderr, "usage: gap_bench [--fields N] [--sizes 30,48,...] [--label S] "
                                 "[--detail] [--hard | --starts]\n");
            return 2;
        }
    }

    std::vector<TRow> rows;
    for (const int32_t n : sizes) {
        TRow row;
        row.Size = n;
        for (uint32_t seed = 1; row.Fields < fields && seed < 1000; ++seed) {
            const uint32_t fieldSeed = seed * 1009 + static_cast<uint32_t>(n);
            const TGapField field =
                hard ? HardField(n, fieldSeed, inStarts) : NearLimitField(n, fieldSeed);
            const auto start = std::chrono::steady_clock::now();
            const int32_t limit = Limit(field, label);
            row.Seconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (hard ? limit < 1 : limit < LeastMinimum || limit > MostMinimum) {
                ++row.Replaced;
                if (detail)
                    std::fprintf(stderr, "%3d seed %3u: limit %d, replaced\n", n, seed, limit);
                continue;
            }
            ++row.Fields;
            if (hard) {
                const double plain = ProofSeconds(field, limit + 1, false, label);
                const double spaced = ProofSeconds(field, limit + 1, true, label);
                if (plain >= 0) {
                    ++row.PlainProofs;
                    row.PlainSeconds += plain;
                }
                if (spaced >= 0) {
                    ++row.SpacingProofs;
                    row.SpacingSeconds += spaced;
                }
                if (detail)
                    std::fprintf(stderr,
                                 "%3d seed %3u: solver alone past the limit: plain %.2f s, "
                                 "spacing %.2f s (-1: not within %.0f s)\n",
                                 n, seed, plain, spaced, label);
            }
            for (int b = 0; b < 3; ++b) {
                const TGapSearchResult met = Run(field, limit, Budgets[b], 1);
                const TGapSearchResult past = Run(field, limit + 1, Budgets[b], 1);
                row.Met[b] += met.Best.Short == 0 ? 1 : 0;
                row.Unavoidable[b] += past.LowerBound > 0 ? 1 : 0;
                row.Proven[b] += past.Proven && past.Best.Short > 0 ? 1 : 0;
                if (b == 2 && past.Proven && past.Decided) ++row.BySolver;
                if (detail)
                    std::fprintf(
                        stderr,
                        "%3d seed %3u: limit %2d min, interval %d s, horses %d min, "
                        "%s; %.1f s: %d short at the limit; past it %d short, bound %d%s\n",
                        n, seed, limit, field.Settings.Interval, field.Settings.HorseGapMinutes,
                        field.Settings.Breaks.empty() ? "no break" : "a break", Budgets[b],
                        met.Best.Short, past.Best.Short, past.LowerBound,
                        past.Proven ? " (proven)" : "");
            }
        }
        rows.push_back(row);
    }

    std::printf(
        "Fields near the limit, riders' minimum at it (met) and one minute past it (past);\n"
        "with 0.3 s / 1 s / 3 s on every core: at the limit, the share met; past it, the share\n"
        "where short gaps are proven unavoidable (bound above 0), and where the short gaps found\n"
        "are proven the fewest (\"inévitables\", proven: true).\n\n");
    std::printf("%5s %7s | %-20s | %-20s | %-20s | %-9s | %s\n", "size", "fields", "met 0.3/1/3 s",
                "unavoidable 0.3/1/3", "fewest 0.3/1/3 s", "by solver", "labelling");
    for (const TRow& r : rows) {
        char met[64];
        char unavoidable[64];
        char proven[64];
        std::snprintf(met, sizeof met, "%d/%d  %d/%d  %d/%d", r.Met[0], r.Fields, r.Met[1],
                      r.Fields, r.Met[2], r.Fields);
        std::snprintf(unavoidable, sizeof unavoidable, "%d/%d  %d/%d  %d/%d", r.Unavoidable[0],
                      r.Fields, r.Unavoidable[1], r.Fields, r.Unavoidable[2], r.Fields);
        std::snprintf(proven, sizeof proven, "%d/%d  %d/%d  %d/%d", r.Proven[0], r.Fields,
                      r.Proven[1], r.Fields, r.Proven[2], r.Fields);
        std::printf("%5d %7d | %-20s | %-20s | %-20s | %-9d | %.0f s, %d classes replaced\n",
                    r.Size, r.Fields, met, unavoidable, proven, r.BySolver, r.Seconds, r.Replaced);
        if (hard)
            std::printf("%14s solver alone past the limit: plain %d/%d proofs (%.2f s in all), "
                        "with spacing %d/%d (%.2f s in all)\n",
                        "", r.PlainProofs, r.Fields, r.PlainSeconds, r.SpacingProofs, r.Fields,
                        r.SpacingSeconds);
    }
    return 0;
}
