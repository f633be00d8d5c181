#include "engine/gaps/gap_solver.h"

#include <algorithm>
#include <map>
#include <utility>

// The question in clauses. Passages that are the same for the gaps (the same rider and horse
// among those whose minimum can flag something) are one type, placed as a count, so that the
// solver never tries their exchanges; passages with neither are fillers and take the free
// places that are left.
struct TGapDecision::TModel {
    TModel(std::function<bool()> stop, int64_t budget) : Sat(std::move(stop), budget) {}

    TSatSolver Sat;
    int32_t Top = 0; // a variable that is true
    int32_t N = 0;
    std::vector<int32_t> Fixed;                   // the passage pinned at each position, or -1
    std::vector<std::vector<int32_t>> Types;      // free passages of each type; the last fillers
    std::vector<std::vector<int32_t>> Place;      // Place[type][pos]: the type stands there
    std::vector<int32_t> AtMost;                  // AtMost[j]: at least j + 1 short gaps
    int32_t MaxShort = 0;                         // the largest k the counter can ask for
    int32_t Gaps = 0;                             // the gaps that can be short, at most
    std::vector<std::pair<int32_t, int32_t>> Key; // (rider, horse) of each type, -1 for none
};

namespace {

// Clauses implied by "no short gap" for one participant whose starts are at[] (one literal per
// position), `count` of them, unless `guard` holds (some gap is short). S[pos][j]: at least j + 1
// of its starts lie in positions 0 .. pos, counted both ways. With every gap met, its (j+1)-th
// start at or before pos means its j-th at or before the last position whose reach is pos or
// less: the solver then sees at once where each start can still go, which the gap clauses alone
// only tell it pair by pair.
void AddSpacing(TSatSolver& sat, const std::vector<int32_t>& at, int32_t count, int32_t guard,
                const std::vector<int32_t>& back) {
    const auto n = static_cast<int32_t>(at.size());
    const int32_t cols = count + 1;
    std::vector<std::vector<int32_t>> S(static_cast<std::size_t>(n),
                                        std::vector<int32_t>(static_cast<std::size_t>(cols)));
    for (int32_t pos = 0; pos < n && !sat.Abandoned(); ++pos)
        for (int32_t j = 0; j < cols; ++j) {
            const int32_t v = sat.NewVar();
            S[pos][j] = v;
            if (pos == 0) {
                if (j == 0) {
                    sat.Add({-v, at[0]});
                    sat.Add({v, -at[0]});
                } else {
                    sat.Add({-v});
                }
                continue;
            }
            const int32_t before = S[pos - 1][j];
            sat.Add({-before, v});
            sat.Add({-v, before, at[pos]});
            if (j == 0) {
                sat.Add({-at[pos], v});
            } else {
                const int32_t fewer = S[pos - 1][j - 1];
                sat.Add({-fewer, -at[pos], v});
                sat.Add({-v, before, fewer});
            }
        }
    if (sat.Abandoned()) return;
    // Exactly `count` starts: a count the types already fix, said where the counter sees it.
    sat.Add({S[n - 1][count - 1]});
    sat.Add({-S[n - 1][count]});
    for (int32_t pos = 0; pos < n; ++pos)
        for (int32_t j = 1; j < count; ++j) {
            if (back[pos] < 0)
                sat.Add({guard, -S[pos][j]});
            else
                sat.Add({guard, -S[pos][j], S[back[pos]][j - 1]});
        }
}

} // namespace

TGapDecision::TGapDecision(const TCompetition& c, const TGapRules& rules, int32_t maxShort,
                           std::function<bool()> stop, int64_t memoryBudget, bool spacing)
    : Model(std::make_unique<TModel>(std::move(stop), memoryBudget)) {
    TModel& m = *Model;
    TSatSolver& sat = m.Sat;
    const int32_t n = std::min(c.NbPass, rules.Size());
    m.N = n;
    m.Top = sat.NewVar();
    sat.Add({m.Top});

    // Participants whose gaps can be short, by role.
    std::vector<int32_t> counts[2];
    for (const TRole role : Roles) {
        counts[Index(role)].assign(static_cast<std::size_t>(MaxJk), 0);
        for (int32_t i = 0; i < n; ++i)
            ++counts[Index(role)][c.Passes[i].Of(role)];
    }
    const auto live = [&](TRole role, int32_t row) {
        return rules.Active(role) && counts[Index(role)][row] >= 2 ? row : -1;
    };

    // Types of the free passages; fillers last.
    m.Fixed.assign(static_cast<std::size_t>(n), -1);
    std::map<std::pair<int32_t, int32_t>, int32_t> typeOf;
    std::vector<int32_t> fillers;
    for (int32_t i = 0; i < n; ++i) {
        const TPassage& p = c.Passes[i];
        if (p.Pinned) {
            m.Fixed[i] = i;
            continue;
        }
        const std::pair<int32_t, int32_t> key{live(TRole::Rider, p.Jk), live(TRole::Horse, p.Cv)};
        if (key.first < 0 && key.second < 0) {
            fillers.push_back(i);
            continue;
        }
        const auto [it, added] = typeOf.emplace(key, static_cast<int32_t>(m.Types.size()));
        if (added) {
            m.Types.emplace_back();
            m.Key.push_back(key);
        }
        m.Types[it->second].push_back(i);
    }
    const auto nbTypes = static_cast<int32_t>(m.Types.size());
    m.Types.push_back(fillers);

    // Place[t][pos] for the free positions.
    m.Place.assign(static_cast<std::size_t>(nbTypes),
                   std::vector<int32_t>(static_cast<std::size_t>(n), 0));
    for (int32_t t = 0; t < nbTypes; ++t)
        for (int32_t pos = 0; pos < n; ++pos)
            if (m.Fixed[pos] < 0) m.Place[t][pos] = sat.NewVar();
    // Each type takes exactly its number of free places.
    for (int32_t t = 0; t < nbTypes && !sat.Abandoned(); ++t) {
        std::vector<int32_t> lits;
        for (int32_t pos = 0; pos < n; ++pos)
            if (m.Fixed[pos] < 0) lits.push_back(m.Place[t][pos]);
        const auto want = static_cast<int32_t>(m.Types[t].size());
        if (want == 1) {
            sat.Add(lits);
            sat.AtMostOne(lits);
        } else {
            const std::vector<int32_t> out = sat.Counter(lits, want + 1, true);
            // A counter cut short by a stop has not counted that far.
            if (sat.Abandoned()) break;
            sat.Add({out[want - 1]});
            if (static_cast<int32_t>(out.size()) > want) sat.Add({-out[want]});
        }
    }
    // Each free place holds one passage at most; every one of them when there is no filler.
    for (int32_t pos = 0; pos < n && !sat.Abandoned(); ++pos) {
        if (m.Fixed[pos] >= 0) continue;
        std::vector<int32_t> lits;
        for (int32_t t = 0; t < nbTypes; ++t)
            lits.push_back(m.Place[t][pos]);
        sat.AtMostOne(lits);
        if (fillers.empty() && !lits.empty()) sat.Add(lits);
    }

    // Where each participant starts: a literal per position (Top or -Top at pinned places).
    std::vector<int32_t> shorts;
    struct TStarts {
        TRole Role;
        int32_t Count;
        std::vector<int32_t> At;
    };
    std::vector<TStarts> starts;
    for (const TRole role : Roles) {
        if (sat.Abandoned()) break;
        std::vector<std::vector<int32_t>> typesOf(static_cast<std::size_t>(MaxJk));
        for (int32_t t = 0; t < nbTypes; ++t) {
            const int32_t row = role == TRole::Rider ? m.Key[t].first : m.Key[t].second;
            if (row >= 0) typesOf[row].push_back(t);
        }
        for (int32_t row = 0; row < MaxJk && !sat.Abandoned(); ++row) {
            if (live(role, row) < 0) continue;
            std::vector<int32_t> at(static_cast<std::size_t>(n));
            for (int32_t pos = 0; pos < n; ++pos) {
                if (m.Fixed[pos] >= 0) {
                    const TPassage& p = c.Passes[pos];
                    at[pos] = p.Of(role) == row ? m.Top : -m.Top;
                } else if (typesOf[row].size() == 1) {
                    at[pos] = m.Place[typesOf[row][0]][pos];
                } else {
                    at[pos] = sat.NewVar();
                    std::vector<int32_t> any{-at[pos]};
                    for (const int32_t t : typesOf[row]) {
                        sat.Add({-m.Place[t][pos], at[pos]});
                        any.push_back(m.Place[t][pos]);
                    }
                    sat.Add(any);
                }
            }
            if (spacing) starts.push_back({role, counts[Index(role)][row], at});
            // A start at q after one at p, closer than the minimum, is a short gap at q.
            for (int32_t q = 1; q < n && !sat.Abandoned(); ++q) {
                if (at[q] == -m.Top) continue;
                int32_t gap = 0;
                for (int32_t p = q - 1; p >= 0 && rules.Reach(role, p) > q; --p) {
                    if (at[p] == -m.Top) continue;
                    if (gap == 0) {
                        gap = sat.NewVar();
                        shorts.push_back(gap);
                    }
                    sat.Add({-at[p], -at[q], gap});
                }
            }
        }
    }
    m.MaxShort = std::max(0, maxShort);
    m.Gaps = static_cast<int32_t>(shorts.size());
    if (!shorts.empty() && !sat.Abandoned()) m.AtMost = sat.Counter(shorts, m.MaxShort + 1, false);
    if (m.AtMost.empty()) return;
    // The last position from which a start leaves the next one free to be at pos, by role.
    std::vector<int32_t> back[2];
    for (const TRole role : Roles) {
        auto& b = back[Index(role)];
        b.assign(static_cast<std::size_t>(n), -1);
        for (int32_t pos = 0, p = -1; pos < n; ++pos) {
            while (p + 1 < n && rules.Reach(role, p + 1) <= pos)
                ++p;
            b[pos] = p;
        }
    }
    for (const TStarts& who : starts) {
        if (sat.Abandoned()) break;
        AddSpacing(sat, who.At, who.Count, m.AtMost[0], back[Index(who.Role)]);
    }
}

TGapDecision::~TGapDecision() = default;

bool TGapDecision::Abandoned() const {
    return Model->Sat.Abandoned();
}

bool TGapDecision::OverBudget() const {
    return Model->Sat.OverBudget();
}

TGapDecision::TAnswer TGapDecision::Decide(int32_t k, int64_t effort) {
    TModel& m = *Model;
    if (m.Sat.Abandoned()) return TAnswer::Unknown;
    if (k < 0) return TAnswer::No;
    // Beyond its counter the question cannot be put: an unbounded answer would be no answer.
    if (k > m.MaxShort && k < m.Gaps) return TAnswer::Unknown;
    std::vector<int32_t> assumptions;
    if (k < static_cast<int32_t>(m.AtMost.size())) assumptions.push_back(-m.AtMost[k]);
    const TAnswer answer = m.Sat.Solve(assumptions, std::max<int64_t>(1, effort));
    if (answer != TAnswer::Yes) return answer;

    // The order: each free place takes the next passage of the type that stands there.
    std::vector<std::size_t> next(m.Types.size(), 0);
    const std::size_t fillers = m.Types.size() - 1;
    Found.assign(static_cast<std::size_t>(m.N), -1);
    for (int32_t pos = 0; pos < m.N; ++pos) {
        if (m.Fixed[pos] >= 0) {
            Found[pos] = m.Fixed[pos];
            continue;
        }
        std::size_t type = fillers;
        for (std::size_t t = 0; t < fillers; ++t)
            if (m.Sat.Value(m.Place[t][pos])) type = t;
        if (next[type] >= m.Types[type].size()) return TAnswer::Unknown;
        Found[pos] = m.Types[type][next[type]++];
    }
    return TAnswer::Yes;
}
