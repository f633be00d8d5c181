#include "engine/gaps/gap_bound.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The starts of each participant of a role, by row.
std::vector<int32_t> Counts(const TCompetition& c, TRole role) {
    std::vector<int32_t> counts(static_cast<std::size_t>(MaxJk), 0);
    for (int32_t i = 0; i < c.NbPass; ++i)
        ++counts[c.Passes[i].Of(role)];
    return counts;
}

// The windows of positions of one participant's starts when it meets every gap: the i-th start
// is no earlier than i minimum gaps after the first position, and no later than k - 1 - i before
// the last.
struct TWindows {
    std::vector<int32_t> First; // earliest position of each start
    std::vector<int32_t> Last;  // latest
};

TWindows WindowsOf(const TGapRules& rules, TRole role, int32_t k,
                   const std::vector<int32_t>& back) {
    TWindows w{std::vector<int32_t>(static_cast<std::size_t>(k)),
               std::vector<int32_t>(static_cast<std::size_t>(k))};
    w.First[0] = 0;
    for (int32_t i = 1; i < k; ++i)
        w.First[i] = rules.Reach(role, w.First[i - 1]);
    w.Last[k - 1] = rules.Size() - 1;
    for (int32_t i = k - 1; i > 0; --i)
        w.Last[i - 1] = back[w.Last[i]];
    return w;
}

// The extra participants that must have a short gap because some stretch of positions would
// hold more starts than places. In an order, the participants that meet all their gaps put
// each start in its window, on places of their own; so in any stretch [a, b], the starts whose
// windows lie inside it, less its b - a + 1 places, must belong to participants that do not.
int32_t CountingExtra(int32_t n, const std::vector<TWindows>& all) {
    // within[a][b]: windows inside [a, b], from the windows' (first, last) by two sums.
    std::vector<std::vector<int32_t>> within(static_cast<std::size_t>(n) + 1,
                                             std::vector<int32_t>(static_cast<std::size_t>(n), 0));
    int32_t kMax = 1;
    for (const TWindows& w : all) {
        kMax = std::max(kMax, static_cast<int32_t>(w.First.size()));
        for (std::size_t i = 0; i < w.First.size(); ++i)
            ++within[w.First[i]][w.Last[i]];
    }
    for (int32_t a = n - 1; a >= 0; --a)
        for (int32_t b = 0; b < n; ++b) {
            within[a][b] += within[a + 1][b];
            if (b > 0) within[a][b] += within[a][b - 1] - within[a + 1][b - 1];
        }
    int32_t extra = 0;
    std::vector<int32_t> shares;
    for (int32_t a = 0; a < n; ++a)
        for (int32_t b = a; b < n; ++b) {
            const int32_t excess = within[a][b] - (b - a + 1);
            // Even participants with every start inside could not raise the bound.
            if (excess <= 0 || (excess + kMax - 1) / kMax <= extra) continue;
            shares.clear();
            for (const TWindows& w : all) {
                int32_t inside = 0;
                for (std::size_t i = 0; i < w.First.size(); ++i)
                    if (w.First[i] >= a && w.Last[i] <= b) ++inside;
                if (inside > 0) shares.push_back(inside);
            }
            std::sort(shares.begin(), shares.end(), std::greater<>());
            int32_t covered = 0;
            int32_t needed = 0;
            for (const int32_t s : shares) {
                if (covered >= excess) break;
                covered += s;
                ++needed;
            }
            extra = std::max(extra, needed);
        }
    return extra;
}

} // namespace

int32_t AloneLowerBound(const TGapRules& rules, TRole role, int32_t count) {
    if (!rules.Active(role) || count < 2 || rules.Size() == 0) return 0;
    // The longest chain of starts without a short gap begins at the first position and takes
    // each next start as early as it can: the reach never falls as the position rises. Of k
    // starts, those beyond it each add one short gap at least.
    int32_t chain = 1;
    for (int32_t p = 0; chain < count;) {
        p = rules.Reach(role, p);
        if (p >= rules.Size()) break;
        ++chain;
    }
    return count - chain;
}

TGapBound GapLowerBound(const TCompetition& c, const TGapRules& rules) {
    TGapBound bound;
    const int32_t n = std::min(c.NbPass, rules.Size());
    for (const TRole role : Roles) {
        if (!rules.Active(role) || n == 0) continue;
        // back[q]: the latest position whose reach is at most q (-1 for none).
        std::vector<int32_t> back(static_cast<std::size_t>(n), -1);
        for (int32_t q = 0, p = -1; q < n; ++q) {
            while (p + 1 < n && rules.Reach(role, p + 1) <= q)
                ++p;
            back[q] = p;
        }
        const std::vector<int32_t> counts = Counts(c, role);
        std::vector<TWindows> windows;
        int32_t alone = 0;
        for (const int32_t k : counts) {
            const int32_t least = AloneLowerBound(rules, role, k);
            alone += least;
            if (least == 0 && k >= 2) windows.push_back(WindowsOf(rules, role, k, back));
        }
        bound.Alone += alone;
        bound.Counting += alone + CountingExtra(n, windows);
    }
    return bound;
}
