// Helpers shared by the running-order file tests.
#pragma once

#include "csv/runorder.h"

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// A fresh competition read from bytes with separator sep.
std::unique_ptr<TCompetition> Parse(std::string_view bytes, char sep = ';',
                                    TReadStats* stats = nullptr);

// Everything a load builds, in a form that compares and prints.
struct TTables {
    using TEntry = std::tuple<int32_t, int32_t, std::string>; // Num, Count, Name
    std::vector<TEntry> Riders;
    std::vector<TEntry> Horses;
    std::vector<std::pair<int32_t, int32_t>> Passes; // Jk, Cv indices in running order
    bool operator==(const TTables&) const = default;
};
TTables Tables(const TCompetition& c);

// Checks the table invariants of a load: sorted unique bib numbers, exact counts, indices in range.
void ExpectConsistent(const TCompetition& c);

// The whole of a file, and a file made of these bytes.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
