#include "engine/schedule/rider_times.h"

#include <algorithm>
#include <array>

TRiderSortKey RiderSortKey(std::string_view name, std::string_view familyName, int32_t bib) {
    TRiderSortKey key;
    key.Name = NameKey(name);
    // Without a family name the whole name is the sort name, not copied.
    key.HasFamily = !familyName.empty();
    if (key.HasFamily) key.Family = NameKey(familyName);
    key.Bib = bib;
    return key;
}

std::vector<TRiderTimes> RiderTimetable(const TStartList& list,
                                        std::span<const std::string> familyNames) {
    std::vector<TRiderTimes> riders;
    // Where each rider's entry is, by index into Jks; -1 before its first start.
    std::array<int32_t, MaxJk> entry;
    entry.fill(-1);
    for (std::size_t i = 0; i < list.Rows.size(); ++i) {
        const TStartRow& row = list.Rows[i];
        if (row.Jk < 0 || row.Jk >= MaxJk) continue;
        int32_t& at = entry[static_cast<std::size_t>(row.Jk)];
        if (at < 0) {
            at = static_cast<int32_t>(riders.size());
            riders.push_back({row.Jk, {}});
        }
        riders[static_cast<std::size_t>(at)].Rows.push_back(static_cast<int32_t>(i));
    }
    // Each entry's first row gives its name and bib: the same on every row of the rider. The
    // keys are made once, not at every comparison.
    std::vector<TRiderSortKey> keys;
    keys.reserve(riders.size());
    for (const TRiderTimes& r : riders) {
        const TStartRow& first = list.Rows[static_cast<std::size_t>(r.Rows.front())];
        const auto jk = static_cast<std::size_t>(r.Jk);
        const std::string_view family =
            jk < familyNames.size() ? std::string_view(familyNames[jk]) : std::string_view();
        keys.push_back(RiderSortKey(first.JkName, family, first.JkNum));
    }
    std::vector<std::size_t> order(riders.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<TRiderTimes> sorted;
    sorted.reserve(riders.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(riders[i]));
    return sorted;
}
