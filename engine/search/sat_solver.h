// A SAT solver behind an interface of our own, so that only one source file includes the
// solver's header (CaDiCaL). Building a question can take long and much memory on a large day:
// the solver watches a stop request and a memory budget while clauses are added, and once either
// is reached it takes no more clauses and answers Unknown.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TSatSolver {
  public:
    enum class TAnswer { Unknown, Yes, No };

    // `stop` (may be empty) is polled while clauses are added and while the solver works.
    explicit TSatSolver(std::function<bool()> stop = {}, int64_t memoryBudget = DefaultBudget);
    ~TSatSolver();
    TSatSolver(const TSatSolver&) = delete;
    TSatSolver& operator=(const TSatSolver&) = delete;

    static constexpr int64_t DefaultBudget = int64_t{256} << 20;

    [[nodiscard]] int32_t NewVar() { return ++Vars; }
    void Add(std::initializer_list<int32_t> clause);
    void Add(const std::vector<int32_t>& clause);
    // The question was given up while it was built: stopped, or over its memory budget. It then
    // answers Unknown.
    [[nodiscard]] bool Abandoned() const { return Given; }
    [[nodiscard]] bool OverBudget() const { return Over; }
    // About what the clauses take in the solver.
    [[nodiscard]] int64_t MemoryBytes() const;

    // At most one of the literals.
    void AtMostOne(const std::vector<int32_t>& lits);
    // out[j], for j below upTo: at least j + 1 of the literals are true (a sequential counter).
    // With `both`, out[j] is also false when fewer are.
    [[nodiscard]] std::vector<int32_t> Counter(const std::vector<int32_t>& lits, int32_t upTo,
                                               bool both);

    // Solves under the assumptions, for at most `conflicts` conflicts (0: no limit).
    TAnswer Solve(const std::vector<int32_t>& assumptions, int64_t conflicts);
    // After Yes: the value of a variable.
    [[nodiscard]] bool Value(int32_t var) const;
    // After No: whether that assumption was needed for the proof.
    [[nodiscard]] bool Failed(int32_t lit) const;

  private:
    void Check();

    struct TImpl;
    std::unique_ptr<TImpl> Impl;
    std::function<bool()> Stop;
    int64_t Budget;
    int32_t Vars = 0;
    int64_t ClauseCount = 0;
    int64_t Literals = 0;
    bool Given = false;
    bool Over = false;
};
