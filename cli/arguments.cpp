/*
 * Turns command-line texts into checked numbers and a separator character. Each number parser goes
 * through ParseWhole, which accepts only plain decimal digits that fill the whole text and lie
 * within a range, and writes its output only on success.
 */
#include "cli/arguments.h"

#include "engine/model/competition.h"

#include <charconv>

namespace {

// Plain decimal digits only, within [lo, hi].
template <typename T> bool ParseWhole(std::string_view text, T lo, T hi, T& out) {
    // Signs are refused before from_chars, which would take a minus sign for a signed type, so
    // "-0" and "+5" never pass.
    if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing text such as "12x" leaves end short of the text's end, and a value too big for T
    // sets ec; either is refused, as is a value outside [lo, hi].
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
        return false;
    // out is left untouched on every refusal, so a caller's default survives a bad text.
    out = value;
    return true;
}

} // namespace

bool ParseSeparatorName(std::string_view text, char& sep) {
    if (text == ";" || text == "," || text == ":") {
        sep = text.front();
        return true;
    }
    if (text == "tab" || text == "\t") {
        sep = '\t';
        return true;
    }
    return false;
}

bool ParseDepth(std::string_view text, int32_t& depth) {
    return ParseWhole<int32_t>(text, MinDeep, MaxDeep, depth);
}

bool ParsePassageCount(std::string_view text, int32_t& count) {
    return ParseWhole<int32_t>(text, 1, MaxPass, count);
}

bool ParseLineNumber(std::string_view text, int32_t& line) {
    return ParseWhole<int32_t>(text, 1, MaxPass, line);
}

bool ParseSeed(std::string_view text, uint32_t& seed) {
    return ParseWhole<uint32_t>(text, 0, UINT32_MAX, seed);
}

bool ParseThreads(std::string_view text, int32_t& threads) {
    return ParseWhole<int32_t>(text, 1, MaxSearchThreads, threads);
}

bool ParseSegmentInput(std::string_view text, int32_t& value) {
    return ParseWhole<int32_t>(text, 0, SegmentInputMax, value);
}

bool ParseSeconds(std::string_view text, double& seconds) {
    if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    double value = 0;
    // chars_format::fixed refuses exponent forms such as "1e3".
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // Written as !(value > 0) so that NaN, for which every comparison is false, is refused too;
    // infinity fails the upper limit.
    if (ec != std::errc() || end != text.data() + text.size() || !(value > 0) ||
        value > MaxSearchSeconds)
        return false;
    seconds = value;
    return true;
}
