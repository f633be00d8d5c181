// The values of the command line, checked one by one: each returns false for a text it refuses.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr int32_t DefaultGenerateCount = 48;
inline constexpr int32_t SegmentInputMax = 255;
inline constexpr double DefaultSearchSeconds = 2.0;
inline constexpr double MaxSearchSeconds = 3600.0;
inline constexpr int32_t MaxSearchThreads = 256;

// ";", "tab" (or a tab itself), "," or ":".
bool ParseSeparatorName(std::string_view text, char& sep);
// A whole number from 1 to 48.
bool ParseDepth(std::string_view text, int32_t& depth);
// How many passages to generate: 1 to 256.
bool ParsePassageCount(std::string_view text, int32_t& count);
// A line of the order, counted from 1: 1 to 256.
bool ParseLineNumber(std::string_view text, int32_t& line);
// A seed of the random generator: 0 to 4294967295.
bool ParseSeed(std::string_view text, uint32_t& seed);
// The time of a deep search in seconds: a decimal number above 0, at most 3600.
bool ParseSeconds(std::string_view text, double& seconds);
// Threads of a search: 1 to 256.
bool ParseThreads(std::string_view text, int32_t& threads);
// An input of the Segment calculation, as the page offers it: 0 to 255.
bool ParseSegmentInput(std::string_view text, int32_t& value);
