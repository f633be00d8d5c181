#include "engine/rider_times.h"

#include "engine/collation.h"

#include <algorithm>
#include <array>

std::vector<TRiderTimes> RiderTimetable(const TStartList& list) {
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
    // Each entry's first row gives its name and bib: the same on every row of the rider.
    const auto first = [&](const TRiderTimes& r) -> const TStartRow& {
        return list.Rows[static_cast<std::size_t>(r.Rows.front())];
    };
    std::stable_sort(riders.begin(), riders.end(), [&](const TRiderTimes& a, const TRiderTimes& b) {
        const int byName = CompareNames(first(a).JkName, first(b).JkName);
        return byName != 0 ? byName < 0 : first(a).JkNum < first(b).JkNum;
    });
    return riders;
}
