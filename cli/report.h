// What the command-line tool prints about a competition: the window's figures as text, or JSON.
#pragma once

#include "csv/runorder.h"
#include "engine/model/competition.h"
#include "engine/neighbour/optimizer.h"
#include "engine/schedule/startlist.h"
#include "engine/text/format.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The host of a run without a window: keeps the phase text and every exchange.
class TCliHost : public TQuietHost {
  public:
    using TQuietHost::TQuietHost;
    void ShowPhase(std::string_view text) override { Phase = text; }
    void Exchanged(int32_t a, int32_t b) override { Swaps.emplace_back(a, b); }

    std::string Phase;
    std::vector<std::pair<int32_t, int32_t>> Swaps;
};

// The decimal and thousands separators of the system's locale, as the window uses them.
[[nodiscard]] TNumberSeparators SystemSeparators();

// "Coût global : ...", "Coût moyen : ...", "Plus proche voisin : ..." one per line, each "\n\r"
// of the window's texts as one line break. Labels without values for an empty order.
[[nodiscard]] std::string FiguresText(const TCompetition& c, const TNumberSeparators& seps);
// The phase text with its "\n\r" as one line break, and a final one; nothing when empty.
[[nodiscard]] std::string PhaseLines(std::string_view phase);

// What the optimisation of the gaps found, for the JSON object's "gaps".
struct TGapsReport {
    int32_t Short = 0;
    int64_t MissingSeconds = 0;
    int32_t LowerBound = 0;
    bool Proven = false;
    int32_t RidersBelow = 0;
    int32_t HorsesBelow = 0;
    std::string Line; // the same figures as one line of text
};

// What a run adds to the state: the optimiser's results, and what the load saw.
struct TRunReport {
    std::string Phase;
    std::optional<int32_t> Highest;
    std::optional<std::vector<std::pair<int32_t, int32_t>>> Swaps;
    // The deep search's own verdict; without one, the order is proven optimal when its total is
    // the lower bound.
    std::optional<bool> ProvenOptimal;
    TReadStats Read;
    std::optional<TGapsReport> Gaps;
};

// What a reading left behind, in one line: "2 lines skipped (lines 1, 5)", "text after a Ctrl-Z
// was not read", "only the first 256 passages were read", joined by "; "; empty when nothing.
[[nodiscard]] std::string LeftText(const TReadStats& stats);

// One JSON object on one line, followed by a line end; integers written exactly.
[[nodiscard]] std::string JsonReport(const TCompetition& c, const TRunReport& run);
