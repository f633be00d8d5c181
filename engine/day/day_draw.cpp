#include "engine/day/day_draw.h"

#include <algorithm>
#include <map>
#include <random>
#include <utility>

void DrawDay(TShowDay& day, uint32_t seed) {
    std::mt19937 rng(seed);
    for (TDayClass& cls : day.Classes) {
        std::vector<int32_t> free;
        for (int32_t i = 0; i < static_cast<int32_t>(cls.Entries.size()); ++i)
            if (!cls.Entries[i].Pinned) free.push_back(i);
        // Fisher-Yates from the end, each draw taken as the generator's high bits times the
        // range, so that the draw does not depend on the library's distributions.
        for (auto k = static_cast<int32_t>(free.size()); k > 1; --k) {
            const auto j = static_cast<int32_t>((uint64_t{rng()} * static_cast<uint64_t>(k)) >> 32);
            std::swap(cls.Entries[free[k - 1]], cls.Entries[free[j]]);
        }
        cls.Drawn = cls.Entries;
        // The draw's order is of riders and horses; a withdrawal belongs to the running order.
        for (TEntry& e : cls.Drawn)
            e.Withdrawn = false;
    }
    day.DrawSeed = seed;
}

int32_t MovedFromDraw(const TDayClass& cls) {
    if (cls.Drawn.size() != cls.Entries.size()) return 0;
    // Where the draw put each rider on each horse; an entry on one of its places stays.
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> places;
    for (int32_t i = 0; i < static_cast<int32_t>(cls.Drawn.size()); ++i)
        places[{cls.Drawn[i].Rider, cls.Drawn[i].Horse}].push_back(i);
    int32_t moved = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(cls.Entries.size()); ++i) {
        const auto it = places.find({cls.Entries[i].Rider, cls.Entries[i].Horse});
        if (it == places.end() || !std::binary_search(it->second.begin(), it->second.end(), i))
            ++moved;
    }
    return moved;
}

int32_t MovedFromDraw(const TShowDay& day) {
    int32_t moved = 0;
    for (const TDayClass& cls : day.Classes)
        moved += MovedFromDraw(cls);
    return moved;
}
