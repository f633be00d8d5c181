// Small builders and a recording host shared by the engine tests.
#pragma once

#include "engine/model/competition.h"
#include "engine/text/format.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The number separators of an English and of a French system.
inline constexpr TNumberSeparators English{'.', ','};
inline constexpr TNumberSeparators French{',', ' '};

// A competition whose passages are (rider bib, horse bib) pairs; bibs are kept sorted in the
// tables and counts are exact, as a load would leave them.
std::unique_ptr<TCompetition> MakeOrder(const std::vector<std::pair<int, int>>& passes,
                                        int32_t deep = 4);

// The worked order: riders A=1, B=2, C=3, horses X=1, Y=2, Z=3:
// A/X, A/Y, B/X, C/Z, A/Z, B/Y.
std::unique_ptr<TCompetition> WorkedOrder(int32_t deep = 4);

// Ten riders (bibs 1 to 10) ride twice, each on two horses of their own, then ten more ride
// once: 30 passages, a rider's rides side by side.
std::vector<std::pair<int, int>> TenRidersRidingTwice();

// The order as (rider bib, horse bib) pairs.
std::vector<std::pair<int, int>> Bibs(const TCompetition& c);
// The same pairs sorted: equal when two orders hold the same passages.
std::vector<std::pair<int, int>> SortedBibs(const TCompetition& c);
std::vector<int64_t> StoredCosts(const TCompetition& c);

// Writes every notification as a line of text, as a window would see them.
class TRecordingHost : public TCompetitionHost {
  public:
    explicit TRecordingHost(TCompetition& c) : Comp(c) {}

    void ShowPhase(std::string_view text) override {
        Log.push_back("Phase(" + std::string(text) + ")");
    }
    void ShowResults() override {
        Comp.RefreshCost();
        Log.push_back("Results(" + std::to_string(Comp.Cost) + ")");
    }
    void OptimizeBegin(bool stepByStep) override {
        Log.push_back(stepByStep ? "Begin(step)" : "Begin(fast)");
    }
    void ShowSwap(int32_t a, int32_t b) override {
        Log.push_back("Swap(" + std::to_string(a) + "," + std::to_string(b) + ")");
    }
    void OptimizeEnd(int32_t highest) override {
        Log.push_back("End(" + std::to_string(highest) + ")");
    }
    void Pause(int32_t ms) override { Log.push_back("Pause(" + std::to_string(ms) + ")"); }
    bool StopRequested() const override {
        return StopAfter >= 0 && int(Exchanges.size()) >= StopAfter;
    }
    void Exchanged(int32_t a, int32_t b) override { Exchanges.emplace_back(a, b); }

    TCompetition& Comp;
    std::vector<std::string> Log;
    std::vector<std::pair<int32_t, int32_t>> Exchanges;
    int StopAfter = -1; // ask to stop once this many exchanges are made
};
