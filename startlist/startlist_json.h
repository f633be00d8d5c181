// The start list and each rider's timetable as JSON, beside the list's other formats: one object
// on one line, times "HH:MM:SS", gaps in minutes.
#pragma once

#include "engine/schedule/startlist.h"

#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

// The start list as one JSON object on one line: times "HH:MM:SS", gaps in minutes (null for a
// first start), the breaks as [after_line, minutes]; `date` the show's day, "YYYY-MM-DD".
[[nodiscard]] std::string StartListJson(const TStartList& list, const std::string& date);
// Each rider's timetable as one JSON object on one line: title, details, date, and `riders`, in
// alphabetical order, each {"rider": [num, name], "starts": [{"line", "time", "horse"}]}.
[[nodiscard]] std::string RiderTimesJson(const TStartList& list, const std::string& date);

// Every character of a name, a leading byte-order mark included; invalid bytes become U+FFFD.
[[nodiscard]] QString JsonName(std::string_view name);
// Minutes as the documents show them (at most two decimals), as a JSON number; null for NoGap.
[[nodiscard]] QJsonValue JsonGapMinutes(int32_t seconds);
