// The riders', horses' and passages' tables of a competition: in a form that compares and
// prints, and checked against what a load of the same passages would build.
#pragma once

#include "engine/model/competition.h"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

struct TTables {
    using TEntry = std::tuple<int32_t, int32_t, std::string>; // Num, Count, Name
    std::vector<TEntry> Riders;
    std::vector<TEntry> Horses;
    std::vector<std::pair<int32_t, int32_t>> Passes; // Jk, Cv indices in running order
    bool operator==(const TTables&) const = default;
};
[[nodiscard]] TTables Tables(const TCompetition& c);

// The first way the tables of c differ from those a load of its passages builds (bib numbers
// sorted, unique and never -1, exact counts of at least 1, every passage pointing into its
// tables), as a sentence; empty when they do not. Tests check it with EXPECT_EQ(..., "").
[[nodiscard]] std::string TablesFault(const TCompetition& c);
