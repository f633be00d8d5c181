// The exact decision on a whole show day: can every class be ordered (each entry staying in its
// class, each pinned entry at its place) with at most k short gaps of the day? And when no order
// spaces everyone, which participants' starts alone cannot all be spaced? The question is built
// once in clauses and asked again as often as wanted; the solver keeps what it learnt.
#pragma once

#include "engine/model/show_day.h"
#include "engine/search/sat_solver.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct TParticipantRef {
    TRole Role = TRole::Rider;
    int32_t Num = 0;

    friend auto operator<=>(const TParticipantRef&, const TParticipantRef&) = default;
};

// What a question watches: everyone with two starts or a request (the whole day's short gaps),
// or only some participants' gaps, without the requests (a bound of theirs alone).
struct TDayWatch {
    bool Everyone = true;
    std::vector<TParticipantRef> Only;
};

class TDayDecision {
  public:
    using TAnswer = TSatSolver::TAnswer;

    // Orders of up to maxShort short gaps can be asked for. `stop` is polled while the question
    // is built and while it is worked on; the memory budget bounds what it may take.
    TDayDecision(const TShowDay& day, int32_t maxShort, std::function<bool()> stop = {},
                 int64_t memoryBudget = TSatSolver::DefaultBudget, const TDayWatch& watch = {});
    ~TDayDecision();
    TDayDecision(const TDayDecision&) = delete;
    TDayDecision& operator=(const TDayDecision&) = delete;

    // "At most k short gaps?" for at most `effort` conflicts of the solver (0: no limit).
    // Unknown when neither answer was found, k is above maxShort, or the question was given up.
    TAnswer Decide(int32_t k, int64_t effort);
    // "Every gap of these participants met?" (the others may have any). After No, Failed()
    // names those the proof needed.
    TAnswer DecideSpaced(const std::vector<TParticipantRef>& who, int64_t effort);
    [[nodiscard]] const std::vector<TParticipantRef>& Failed() const { return FailedWho; }
    // After Yes: the order of every class.
    [[nodiscard]] const std::vector<std::vector<TEntry>>& Orders() const { return Found; }
    // The participants whose gaps the question watches (two starts or more in the day).
    [[nodiscard]] const std::vector<TParticipantRef>& Watched() const { return WatchedWho; }
    // Stopped or over the memory budget while it was built: every answer is Unknown.
    [[nodiscard]] bool Abandoned() const;
    [[nodiscard]] bool OverBudget() const;

  private:
    TAnswer Run(const std::vector<int32_t>& assumptions, int64_t effort);

    struct TModel;
    std::unique_ptr<TModel> Model;
    std::vector<std::vector<TEntry>> Found;
    std::vector<TParticipantRef> WatchedWho;
    std::vector<TParticipantRef> FailedWho;
};

// No order of the day has fewer short gaps than the sum, over its riders and horses, of the
// fewest each has alone (the others placed as it suits it), each settled by the exact decision on
// its own classes within `effort` conflicts (a participant left unsettled counts for what was
// proven). Unmet requests are not counted.
[[nodiscard]] int32_t DayAloneBound(const TShowDay& day, int64_t effort,
                                    const std::function<bool()>& stop = {});

// The smallest set of participants found whose starts alone cannot all be spaced: a failed
// proof's participants, shrunk by leaving each out in turn while the rest still cannot be
// spaced. Empty when every gap can be met, or when the time ran out before anything was proven.
// `effort` bounds each question asked.
[[nodiscard]] std::vector<TParticipantRef> UnspaceableCore(const TShowDay& day, int64_t effort,
                                                           const std::function<bool()>& stop = {});
