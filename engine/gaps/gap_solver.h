// An exact decision on a class's gaps: can its passages be ordered, pins kept, with at most k
// short gaps? The question is handed to a SAT solver (TSatSolver). It works in steps of a
// bounded effort, so that a search can take turns with it and stay reproducible. On a large
// class the question itself can take long to build and much memory: past its stop request or
// its memory budget it is given up, and it then answers Unknown.
#pragma once

#include "engine/model/competition.h"
#include "engine/gaps/gap_goal.h"
#include "engine/search/sat_solver.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TGapDecision {
  public:
    using TAnswer = TSatSolver::TAnswer;

    // The question for c's order (its passages and pins) under these rules; orders of up to
    // maxShort short gaps can be asked for. `stop` is polled while the question is built and
    // while it is worked on; the memory budget bounds what the question may take.
    TGapDecision(const TCompetition& c, const TGapRules& rules, int32_t maxShort,
                 std::function<bool()> stop = {},
                 int64_t memoryBudget = TSatSolver::DefaultBudget);
    ~TGapDecision();
    TGapDecision(const TGapDecision&) = delete;
    TGapDecision& operator=(const TGapDecision&) = delete;

    // Works on "at most k short gaps?" (0 <= k <= maxShort) for at most `effort` conflicts of the
    // solver, or until the stop request. Unknown when neither answer was found, when k is above
    // maxShort, or when the question was given up; asking again goes on with what the solver
    // has learnt.
    TAnswer Decide(int32_t k, int64_t effort);
    // After Yes: an order with at most k short gaps, as indices into c's passages by position.
    [[nodiscard]] const std::vector<int32_t>& Order() const { return Found; }
    // Stopped or over the memory budget while it was built: every answer is Unknown.
    [[nodiscard]] bool Abandoned() const;
    [[nodiscard]] bool OverBudget() const;

  private:
    struct TModel;
    std::unique_ptr<TModel> Model;
    std::vector<int32_t> Found;
};
