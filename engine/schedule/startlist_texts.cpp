/*
 * Parses and formats a start list's texts: clock times, intervals, breaks, minimums and show dates
 * as the organiser types them, and times, gaps, breaks and summaries as printed. Parsing goes
 * through TakeNumber and TakeColon, which consume the front of a string_view. Each Parse function
 * accepts one exact shape, rejects any extra character and leaves its output untouched on failure.
 * Formatting goes through Printf into a small fixed buffer, and every format here prints only a
 * few short numbers.
 */
#include "engine/schedule/startlist_texts.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

namespace {

// Reads minDigits to maxDigits ASCII digits at the front of text and drops them from it.
bool TakeNumber(std::string_view& text, std::size_t minDigits, std::size_t maxDigits,
                int32_t& value) {
    // Stops at maxDigits and leaves the rest of the text, so "123" with a maximum of 2 reads 12
    // and leaves "3" for the caller's next check to reject. Callers ask for at most 4 digits,
    // which keeps v small.
    std::size_t n = 0;
    int32_t v = 0;
    while (n < text.size() && n < maxDigits && text[n] >= '0' && text[n] <= '9')
        v = v * 10 + (text[n++] - '0');
    // Fewer than minDigits fails without consuming anything, so minutes written as "5" are refused
    // where two digits are required.
    if (n < minDigits) return false;
    text.remove_prefix(n);
    value = v;
    return true;
}

bool TakeColon(std::string_view& text) {
    if (text.empty() || text.front() != ':') return false;
    text.remove_prefix(1);
    return true;
}

// "A:B" with A of 1 to maxFirst digits and B of 1 to maxSecond digits, nothing else.
bool TakePair(std::string_view text, std::size_t minSecond, std::size_t maxFirst,
              std::size_t maxSecond, int32_t& first, int32_t& second) {
    // text is a copy here, so a failed parse consumes nothing from the caller's view.
    return TakeNumber(text, 1, maxFirst, first) && TakeColon(text) &&
           TakeNumber(text, minSecond, maxSecond, second) && text.empty();
}

// snprintf into a string; the compiler checks each call's format against its arguments.
[[gnu::format(printf, 1, 2)]] std::string Printf(const char* fmt, ...) {
    std::array<char, 48> buf{};
    std::va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buf.data(), buf.size(), fmt, args);
    va_end(args);
    // n is the length vsnprintf reports, so the string holds exactly the formatted characters.
    return {buf.data(), static_cast<std::size_t>(n)};
}

std::string CountText(int32_t n, std::string_view one, std::string_view many) {
    // "1 cavalier sous l'écart minimal", but "3 chevaux sous l'écart minimal".
    return std::to_string(n) + " " + std::string(n == 1 ? one : many) + " sous l'écart minimal";
}

} // namespace

bool ParseClockTime(std::string_view text, int32_t& seconds) {
    int32_t h = 0;
    int32_t m = 0;
    int32_t s = 0;
    // The hour has 1 or 2 digits and the minutes exactly 2: "9:05" gives 32700.
    if (!TakeNumber(text, 1, 2, h) || !TakeColon(text) || !TakeNumber(text, 2, 2, m)) return false;
    // After the minutes, anything left must be exactly ":SS": "09:05:30" gives 32730, while
    // "9:05:3" and "9:05x" fail.
    if (!text.empty() && (!TakeColon(text) || !TakeNumber(text, 2, 2, s) || !text.empty()))
        return false;
    // Values are checked after parsing, so "24:00" and "9:60" are refused.
    if (h > 23 || m > 59 || s > 59) return false;
    seconds = (h * 60 + m) * 60 + s;
    return true;
}

bool ParseStartInterval(std::string_view text, int32_t& seconds) {
    int32_t m = 0;
    int32_t s = 0;
    // "1:30" gives 90. Seconds above 59, or a total outside MinStartInterval..MaxStartInterval,
    // are refused.
    if (!TakePair(text, 2, 2, 2, m, s) || s > 59) return false;
    const int32_t total = m * 60 + s;
    if (total < MinStartInterval || total > MaxStartInterval) return false;
    seconds = total;
    return true;
}

bool ParseStartBreak(std::string_view text, TStartBreak& brk) {
    int32_t line = 0;
    int32_t minutes = 0;
    if (!TakePair(text, 1, 3, 4, line, minutes)) return false;
    // The last line has nothing after it, so the highest line accepted is MaxPass - 1. Whether the
    // line exists in the current order is left to the build.
    if (line < 1 || line > MaxPass - 1) return false;
    if (minutes < MinBreakMinutes || minutes > MaxBreakMinutes) return false;
    brk = {line, minutes};
    return true;
}

bool ParseGapMinutes(std::string_view text, int32_t& minutes) {
    int32_t m = 0;
    // Digits only: "20" parses, while "20 min" fails on the leftover text.
    if (!TakeNumber(text, 1, 4, m) || !text.empty() || m > MaxGapMinutes) return false;
    minutes = m;
    return true;
}

bool ParseGapStarts(std::string_view text, int32_t& starts) {
    int32_t n = 0;
    if (!TakeNumber(text, 1, 3, n) || !text.empty() || n > MaxGapStarts) return false;
    starts = n;
    return true;
}

bool ParseShowDate(std::string_view text, int32_t& year, int32_t& month, int32_t& day) {
    int32_t y = 0;
    int32_t m = 0;
    int32_t d = 0;
    if (!TakeNumber(text, 4, 4, y) || text.empty() || text.front() != '-') return false;
    text.remove_prefix(1);
    if (!TakeNumber(text, 2, 2, m) || text.empty() || text.front() != '-') return false;
    text.remove_prefix(1);
    if (!TakeNumber(text, 2, 2, d) || !text.empty()) return false;
    // A year divisible by 100 is a leap year only when it is also divisible by 400, so 29 February
    // is accepted only then.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    static constexpr std::array<int32_t, 12> Days = {31, 28, 31, 30, 31, 30,
                                                     31, 31, 30, 31, 30, 31};
    // Year 0000, month 00 and day 00 are refused; the month is checked before it indexes Days.
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    if (d > Days[static_cast<std::size_t>(m - 1)] + (m == 2 && leap ? 1 : 0)) return false;
    year = y;
    month = m;
    day = d;
    return true;
}

std::string IntervalText(int32_t seconds) {
    // Minutes are neither capped nor padded: 90 gives "1:30" and 605 gives "10:05", the form that
    // ParseStartInterval reads back.
    return Printf("%d:%02d", seconds / 60, seconds % 60);
}

std::string StartBreakText(const TStartBreak& brk) {
    // "12:15", the form that ParseStartBreak reads back.
    return Printf("%d:%d", brk.AfterLine, brk.Minutes);
}

std::string ClockText(int32_t seconds) {
    // Negative times print as 00:00:00. Hours do not wrap, so a next-day start at 90000 s prints
    // "25:00:00".
    const int32_t t = std::max(seconds, 0);
    return Printf("%02d:%02d:%02d", t / 3600, t / 60 % 60, t % 60);
}

std::string ClockMinutesText(int32_t seconds) {
    const int32_t t = std::max(seconds, 0);
    // Cuts the seconds off instead of rounding: 39510 s gives "10:58".
    return Printf("%02d:%02d", t / 3600, t / 60 % 60);
}

std::string StartTimeText(const TStartList& list, int32_t seconds) {
    return list.WholeMinutes ? ClockMinutesText(seconds) : ClockText(seconds);
}

std::string GapMinutesText(int32_t seconds, char decimal) {
    // Hundredths of a minute, rounded half up: seconds * 100 / 60 = seconds * 5 / 3.
    const int64_t hundredths = (int64_t{std::max(seconds, 0)} * 10 + 3) / 6;
    // 90 s gives 150 hundredths, so "1,5" with ','. 100 s gives 1003 / 6 = 167, so "1,67". 60 s
    // gives just "1".
    std::string text = std::to_string(hundredths / 100);
    int64_t frac = hundredths % 100;
    if (frac == 0) return text;
    text += decimal;
    text += static_cast<char>('0' + frac / 10);
    if (frac % 10 != 0) text += static_cast<char>('0' + frac % 10);
    return text;
}

std::string GapDurationText(int32_t seconds) {
    const int32_t t = std::max(seconds, 0);
    // 45 gives "45 s", 600 gives "10 min" and 630 gives "10 min 30".
    if (t < SecondsPerMinute) return Printf("%d s", t);
    if (t % SecondsPerMinute == 0) return Printf("%d min", t / SecondsPerMinute);
    return Printf("%d min %02d", t / SecondsPerMinute, t % SecondsPerMinute);
}

std::string GapCellText(int32_t seconds, bool below) {
    // NoGap, a participant's first start, leaves the cell empty.
    if (seconds == NoGap) return {};
    std::string text = GapDurationText(seconds);
    if (below) text.append(" ").append(ShortGapMark);
    return text;
}

std::string BreakText(int32_t minutes) {
    return "Pause " + std::to_string(minutes) + " min";
}

std::string BreakRowText(int32_t minutes, std::string_view resume) {
    // BreakRowText(10, "10:40") gives "Pause 10 min – reprise 10:40"; resume is a time the caller
    // has already formatted.
    return BreakText(minutes).append(" – reprise ").append(resume);
}

std::string GapThresholdsText(const TStartList& list) {
    // A minimum in starts reads as the number of other passages between two starts.
    const auto minimum = [](TGapUnit unit, int32_t minutes, int32_t starts) {
        // Only the unit in force is shown, and a zero minimum reads "aucun".
        if (unit == TGapUnit::Starts)
            return starts > 0 ? Printf("%d départ%s", starts, starts == 1 ? "" : "s")
                              : std::string("aucun");
        return minutes > 0 ? Printf("%d min", minutes) : std::string("aucun");
    };
    return "Écart minimal : cavaliers " +
           minimum(list.Settings.RiderGapUnit, list.Settings.RiderGapMinutes,
                   list.Settings.RiderGapStarts) +
           ", chevaux " +
           minimum(list.Settings.HorseGapUnit, list.Settings.HorseGapMinutes,
                   list.Settings.HorseGapStarts);
}

std::string StartSummaryText(const TStartList& list) {
    // An empty list gives an empty text, so LastStart's -1 is never printed.
    if (list.Rows.empty()) return {};
    std::string text = "Dernier départ " + StartTimeText(list, list.LastStart);
    // The counts are distinct riders and horses, as BuildStartList counts them.
    if (list.RidersBelow == 0 && list.HorsesBelow == 0)
        return text.append(" · ").append(NoShortGapText);
    if (list.RidersBelow > 0)
        text.append(" · ").append(CountText(list.RidersBelow, "cavalier", "cavaliers"));
    if (list.HorsesBelow > 0)
        text.append(" · ").append(CountText(list.HorsesBelow, "cheval", "chevaux"));
    return text;
}
