/*
 * Wraps one CaDiCaL solver behind a private implementation and keeps counts of variables, clauses
 * and literals beside it, which give the memory estimate. Every Add passes the clause straight to
 * the solver and then calls Check, which gives up the question when the estimate passes the budget
 * or the stop request is raised. Once the question is given up, Add ignores clauses and Solve
 * answers Unknown without calling the solver. AtMostOne and Counter build their encodings from new
 * variables taken with NewVar. Solve polls the same stop function while the solver works.
 */
#include "engine/search/sat_solver.h"

#include <cadical.hpp>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Lets the solver poll the caller's stop function during solve; an empty function never stops it.
class TSatStopper : public CaDiCaL::Terminator {
  public:
    explicit TSatStopper(const std::function<bool()>& stop) : Stop(stop) {}
    bool terminate() override { return Stop && Stop(); }

  private:
    // A reference to the TSatSolver's own member, which outlives each stopper made in Solve.
    const std::function<bool()>& Stop;
};

// Clauses between two looks at the stop request and the memory used.
constexpr int64_t ClausesBetweenChecks = 4096;

} // namespace

struct TSatSolver::TImpl {
    CaDiCaL::Solver Solver;
};

TSatSolver::TSatSolver(std::function<bool()> stop, int64_t memoryBudget)
    : Impl(std::make_unique<TImpl>()), Stop(std::move(stop)), Budget(memoryBudget) {}

TSatSolver::~TSatSolver() = default;

int64_t TSatSolver::MemoryBytes() const {
    // Measured on CaDiCaL 1.5: a literal takes 4 bytes in its clause and about as much in the
    // watch lists; a clause has a header of 24 bytes; a variable a few hundred bytes of tables.
    return 12 * Literals + 32 * ClauseCount + 200 * int64_t{Vars};
}

void TSatSolver::Check() {
    // Looks only on every 4096th clause, so the stop function and the estimate cost little per
    // clause; Given stays set for good.
    if (Given || ClauseCount % ClausesBetweenChecks != 0) return;
    if (MemoryBytes() > Budget) {
        Over = true;
        Given = true;
    } else if (Stop && Stop()) {
        Given = true;
    }
}

void TSatSolver::Add(std::initializer_list<int32_t> clause) {
    if (Given) return;
    for (const int32_t l : clause)
        Impl->Solver.add(l);
    Impl->Solver.add(0);
    ++ClauseCount;
    Literals += static_cast<int64_t>(clause.size());
    Check();
}

void TSatSolver::Add(const std::vector<int32_t>& clause) {
    if (Given) return;
    for (const int32_t l : clause)
        Impl->Solver.add(l);
    Impl->Solver.add(0);
    ++ClauseCount;
    Literals += static_cast<int64_t>(clause.size());
    Check();
}

void TSatSolver::AtMostOne(const std::vector<int32_t>& lits) {
    // Fewer than two literals need no clause.
    if (lits.size() < 2) return;
    // A ladder of "one of the first i" variables.
    int32_t before = 0;
    // With two literals l0 and l1: upTo = v, clauses (-l0, v), then (-l1, -v), so l0 and l1 cannot
    // both hold.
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

// Each round makes cur[j] true when at least j + 1 of lits[0..i] are; with three literals and upTo
// 2, the last out[1] is forced by x2 with prev[0], or by prev[1].
std::vector<int32_t> TSatSolver::Counter(const std::vector<int32_t>& lits, int32_t upTo,
                                         bool both) {
    std::vector<int32_t> prev;
    // Once abandoned, the loop ends and the outputs cover only the literals read so far; Abandoned
    // tells the caller.
    for (std::size_t i = 0; i < lits.size() && !Given; ++i) {
        const int32_t x = lits[i];
        const auto width = static_cast<int32_t>(std::min<std::size_t>(upTo, i + 1));
        std::vector<int32_t> cur(static_cast<std::size_t>(width));
        for (int32_t j = 0; j < width; ++j) {
            cur[j] = NewVar();
            const bool hadJ = j < static_cast<int32_t>(prev.size());
            if (hadJ) Add({-prev[j], cur[j]});
            if (j == 0)
                Add({-x, cur[j]});
            else
                Add({-x, -prev[j - 1], cur[j]});
            // With `both`, the reverse clauses force cur[j] false unless prev[j] holds or x holds
            // with prev[j - 1].
            if (!both) continue;
            if (j == 0) {
                if (hadJ)
                    Add({-cur[j], prev[j], x});
                else
                    Add({-cur[j], x});
            } else if (hadJ) {
                Add({-cur[j], prev[j], x});
                Add({-cur[j], prev[j], prev[j - 1]});
            } else {
                Add({-cur[j], x});
                Add({-cur[j], prev[j - 1]});
            }
        }
        prev = std::move(cur);
    }
    return prev;
}

TSatSolver::TAnswer TSatSolver::Solve(const std::vector<int32_t>& assumptions, int64_t conflicts) {
    if (Given) return TAnswer::Unknown;
    for (const int32_t a : assumptions)
        Impl->Solver.assume(a);
    if (conflicts > 0)
        Impl->Solver.limit("conflicts", static_cast<int>(std::min<int64_t>(
                                            conflicts, std::numeric_limits<int>::max())));
    TSatStopper stopper(Stop);
    // Disconnected before returning, since the stopper lives only in this call.
    Impl->Solver.connect_terminator(&stopper);
    const int result = Impl->Solver.solve();
    Impl->Solver.disconnect_terminator();
    // 10 and 20 are the usual SAT solver answer codes for satisfiable and unsatisfiable.
    if (result == 10) return TAnswer::Yes;
    if (result == 20) return TAnswer::No;
    return TAnswer::Unknown;
}

bool TSatSolver::Value(int32_t var) const {
    return Impl->Solver.val(var) > 0;
}

bool TSatSolver::Failed(int32_t lit) const {
    return Impl->Solver.failed(lit);
}
