// Each rider's timetable: the starts of the start list gathered by rider, riders in alphabetical
// order, so that a rider on three horses finds the day at once.
#pragma once

#include "engine/schedule/startlist.h"
#include "engine/text/collation.h"

#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TRiderTimes {
    int32_t Jk = 0; // index into the competition's Jks, as in TStartRow
    // Indices into the list's Rows of this rider's starts, in running order.
    std::vector<int32_t> Rows;
};

// A rider's place in the alphabetical order of riders: by the family name where it is known,
// else by the whole name as written; then by the whole name; riders of the same names by bib
// number. Names compare as CompareNames does (accents and case do not split the order). A name
// in one field is never split into first and family name ("Marie Claire Dupont" cannot be cut
// safely): without a family name, "Léa Martin" sorts at L.
struct TRiderSortKey {
    TNameKey Name;
    TNameKey Family; // empty when not known: Name sets the order
    bool HasFamily = false;
    int32_t Bib = 0;
    [[nodiscard]] const TNameKey& SortName() const { return HasFamily ? Family : Name; }
    friend std::strong_ordering operator<=>(const TRiderSortKey& a, const TRiderSortKey& b) {
        if (const auto c = a.SortName() <=> b.SortName(); c != 0) return c;
        if (const auto c = a.Name <=> b.Name; c != 0) return c;
        return a.Bib <=> b.Bib;
    }
    friend bool operator==(const TRiderSortKey& a, const TRiderSortKey& b) {
        return (a <=> b) == 0;
    }
};
// The key of a rider named `name` with bib `bib`; `familyName` empty when it is not known.
[[nodiscard]] TRiderSortKey RiderSortKey(std::string_view name, std::string_view familyName,
                                         int32_t bib);

// One entry per rider of the list, in the order of RiderSortKey. familyNames[jk] is the family
// name of the rider of index jk into Jks where it is known (entries that give the family name
// and the first name apart); an empty string, or a rider past the end, has none. Without family
// names the riders go by their whole names. An empty list gives none.
[[nodiscard]] std::vector<TRiderTimes>
RiderTimetable(const TStartList& list, std::span<const std::string> familyNames = {});
