// An exact decision on a class's gaps: can its passages be ordered, pins kept, with at most k
// short gaps? The question is handed to a SAT solver (CaDiCaL), whose headers only this
// engine file's source includes. It works in steps of a bounded effort, so that a search can
// take turns with it and stay reproducible.
#pragma once

#include "engine/model/competition.h"
#include "engine/gaps/gap_goal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TGapDecision {
  public:
    enum class TAnswer { Unknown, Yes, No };

    // The question for c's order (its passages and pins) under these rules; orders of up to
    // maxShort short gaps can be asked for.
    TGapDecision(const TCompetition& c, const TGapRules& rules, int32_t maxShort);
    ~TGapDecision();
    TGapDecision(const TGapDecision&) = delete;
    TGapDecision& operator=(const TGapDecision&) = delete;

    // Works on "at most k short gaps?" (0 <= k <= maxShort) for at most `effort` conflicts of the
    // solver, or until `stop` returns true (it is polled often). Unknown when neither answer was
    // found, or when k is above maxShort; asking again goes on with what the solver has learnt.
    TAnswer Decide(int32_t k, int32_t effort, const std::function<bool()>& stop);
    // After Yes: an order with at most k short gaps, as indices into c's passages by position.
    [[nodiscard]] const std::vector<int32_t>& Order() const { return Found; }
    // The size of the question, for the benchmark's notes.
    [[nodiscard]] int32_t Variables() const;
    [[nodiscard]] int64_t Clauses() const { return ClauseCount; }

  private:
    struct TModel;
    std::unique_ptr<TModel> Model;
    std::vector<int32_t> Found;
    int64_t ClauseCount = 0;
};
