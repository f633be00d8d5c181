#include "engine/gaps/gap_solver.h"

#include <cadical.hpp>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <utility>

namespace {

class TStopper : public CaDiCaL::Terminator {
  public:
    explicit TStopper(const std::function<bool()>& stop) : Stop(stop) {}
    bool terminate() override { return Stop && Stop(); }

  private:
    const std::function<bool()>& Stop;
};

} // namespace

// The question in clauses. Passages that are the same for the gaps (the same rider and horse
// among those whose minimum can flag something) are one type, placed as a count, so that the
// solver never tries their exchanges; passages with neither are fillers and take the free
// places that are left.
struct TGapDecision::TModel {
    CaDiCaL::Solver Solver;
    int32_t Vars = 0;
    int32_t Top = 0; // a variable that is true
    int64_t Clauses = 0;
    int32_t N = 0;
    std::vector<int32_t> Fixed;                   // the passage pinned at each position, or -1
    std::vector<std::vector<int32_t>> Types;      // free passages of each type; the last fillers
    std::vector<std::vector<int32_t>> Place;      // Place[type][pos]: the type stands there
    std::vector<int32_t> AtMost;                  // AtMost[j]: at least j + 1 short gaps
    int32_t MaxShort = 0;                         // the largest k the counter can ask for
    int32_t Gaps = 0;                             // the gaps that can be short, at most
    std::vector<std::pair<int32_t, int32_t>> Key; // (rider, horse) of each type, -1 for none

    int32_t NewVar() { return ++Vars; }
    void Add(std::initializer_list<int32_t> lits) {
        for (const int32_t l : lits)
            Solver.add(l);
        Solver.add(0);
        ++Clauses;
    }
    void Add(const std::vector<int32_t>& lits) {
        for (const int32_t l : lits)
            Solver.add(l);
        Solver.add(0);
        ++Clauses;
    }

    // At most one of the literals, by a ladder of "one of the first i" variables.
    void AtMostOne(const std::vector<int32_t>& lits) {
        if (lits.size() < 2) return;
        int32_t before = 0;
        for (std::size_t i = 0; i < lits.size(); ++i) {
            if (i + 1 == lits.size()) {
                Add({-lits[i], -before});
                break;
            }
            const int32_t upTo = NewVar();
            Add({-lits[i], upTo});
            if (before != 0) {
                Add({-before, upTo});
                Add({-lits[i], -before});
            }
            before = upTo;
        }
    }

    // out[j] for j = 0 .. upTo - 1: at least j + 1 of the literals are true (a sequential
    // counter). With `both`, out[j] is also false when fewer are.
    std::vector<int32_t> Counter(const std::vector<int32_t>& lits, int32_t upTo, bool both) {
        std::vector<int32_t> prev;
        for (std::size_t i = 0; i < lits.size(); ++i) {
            const int32_t x = lits[i];
            const auto width = static_cast<int32_t>(std::min<std::size_t>(upTo, i + 1));
            std::vector<int32_t> cur(static_cast<std::size_t>(width));
            for (int32_t j = 0; j < width; ++j) {
                cur[j] = NewVar();
                const bool hadJ = j < static_cast<int32_t>(prev.size());
                // At least j + 1 among the first i + 1.
                if (hadJ) Add({-prev[j], cur[j]});
                if (j == 0)
                    Add({-x, cur[j]});
                else
                    Add({-x, -prev[j - 1], cur[j]});
                if (!both) continue;
                if (j == 0) {
                    if (hadJ)
                        Add({-cur[j], prev[j], x});
                    else
                        Add({-cur[j], x});
                } else {
                    if (hadJ) {
                        Add({-cur[j], prev[j], x});
                        Add({-cur[j], prev[j], prev[j - 1]});
                    } else {
                        Add({-cur[j], x});
                        Add({-cur[j], prev[j - 1]});
                    }
                }
            }
            prev = std::move(cur);
        }
        return prev;
    }
};

TGapDecision::TGapDecision(const TCompetition& c, const TGapRules& rules, int32_t maxShort)
    : Model(std::make_unique<TModel>()) {
    TModel& m = *Model;
    const int32_t n = std::min(c.NbPass, rules.Size());
    m.N = n;
    m.Top = m.NewVar();
    m.Add({m.Top});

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
            if (m.Fixed[pos] < 0) m.Place[t][pos] = m.NewVar();
    // Each type takes exactly its number of free places.
    for (int32_t t = 0; t < nbTypes; ++t) {
        std::vector<int32_t> lits;
        for (int32_t pos = 0; pos < n; ++pos)
            if (m.Fixed[pos] < 0) lits.push_back(m.Place[t][pos]);
        const auto want = static_cast<int32_t>(m.Types[t].size());
        if (want == 1) {
            m.Add(lits);
            m.AtMostOne(lits);
        } else {
            const std::vector<int32_t> out = m.Counter(lits, want + 1, true);
            m.Add({out[want - 1]});
            if (static_cast<int32_t>(out.size()) > want) m.Add({-out[want]});
        }
    }
    // Each free place holds one passage at most; every one of them when there is no filler.
    for (int32_t pos = 0; pos < n; ++pos) {
        if (m.Fixed[pos] >= 0) continue;
        std::vector<int32_t> lits;
        for (int32_t t = 0; t < nbTypes; ++t)
            lits.push_back(m.Place[t][pos]);
        m.AtMostOne(lits);
        if (fillers.empty() && !lits.empty()) m.Add(lits);
    }

    // Where each participant starts: a literal per position (Top or -Top at pinned places).
    std::vector<int32_t> shorts;
    for (const TRole role : Roles) {
        std::vector<std::vector<int32_t>> typesOf(static_cast<std::size_t>(MaxJk));
        for (int32_t t = 0; t < nbTypes; ++t) {
            const int32_t row = role == TRole::Rider ? m.Key[t].first : m.Key[t].second;
            if (row >= 0) typesOf[row].push_back(t);
        }
        for (int32_t row = 0; row < MaxJk; ++row) {
            if (live(role, row) < 0) continue;
            std::vector<int32_t> at(static_cast<std::size_t>(n));
            for (int32_t pos = 0; pos < n; ++pos) {
                if (m.Fixed[pos] >= 0) {
                    const TPassage& p = c.Passes[pos];
                    at[pos] = p.Of(role) == row ? m.Top : -m.Top;
                } else if (typesOf[row].size() == 1) {
                    at[pos] = m.Place[typesOf[row][0]][pos];
                } else {
                    at[pos] = m.NewVar();
                    std::vector<int32_t> any{-at[pos]};
                    for (const int32_t t : typesOf[row]) {
                        m.Add({-m.Place[t][pos], at[pos]});
                        any.push_back(m.Place[t][pos]);
                    }
                    m.Add(any);
                }
            }
            // A start at q after one at p, closer than the minimum, is a short gap at q.
            for (int32_t q = 1; q < n; ++q) {
                if (at[q] == -m.Top) continue;
                int32_t gap = 0;
                for (int32_t p = q - 1; p >= 0 && rules.Reach(role, p) > q; --p) {
                    if (at[p] == -m.Top) continue;
                    if (gap == 0) {
                        gap = m.NewVar();
                        shorts.push_back(gap);
                    }
                    m.Add({-at[p], -at[q], gap});
                }
            }
        }
    }
    m.MaxShort = std::max(0, maxShort);
    m.Gaps = static_cast<int32_t>(shorts.size());
    if (!shorts.empty()) m.AtMost = m.Counter(shorts, m.MaxShort + 1, false);
    ClauseCount = m.Clauses;
}

TGapDecision::~TGapDecision() = default;

int32_t TGapDecision::Variables() const {
    return Model->Vars;
}

TGapDecision::TAnswer TGapDecision::Decide(int32_t k, int32_t effort,
                                           const std::function<bool()>& stop) {
    TModel& m = *Model;
    if (k < 0) return TAnswer::No;
    // Beyond its counter the question cannot be put: an unbounded answer would be no answer.
    if (k > m.MaxShort && k < m.Gaps) return TAnswer::Unknown;
    if (k < static_cast<int32_t>(m.AtMost.size())) m.Solver.assume(-m.AtMost[k]);
    m.Solver.limit("conflicts", std::max(1, effort));
    TStopper stopper(stop);
    m.Solver.connect_terminator(&stopper);
    const int result = m.Solver.solve();
    m.Solver.disconnect_terminator();
    if (result == 20) return TAnswer::No;
    if (result != 10) return TAnswer::Unknown;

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
            if (m.Solver.val(m.Place[t][pos]) > 0) type = t;
        if (next[type] >= m.Types[type].size()) return TAnswer::Unknown;
        Found[pos] = m.Types[type][next[type]++];
    }
    return TAnswer::Yes;
}
