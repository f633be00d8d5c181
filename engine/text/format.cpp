/*
 * Fills a format string with %D and %N directives from a list of values, in order. ParseDirective
 * reads the optional '-', width and precision; DirectiveText turns one value into text; FormatText
 * pads it to the width. %D gives plain integers, %N numbers grouped by thousands with decimals
 * rounded on their decimal text. MapSeparator chooses a one-byte separator from a locale's text.
 */
#include "engine/text/format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

constexpr int MaxPrecision = 15;
constexpr int DefaultPrecision = 2;

struct TDirective {
    bool LeftAlign = false;
    int Width = 0;
    int Precision = -1;
    char Letter = 0;
};

// Reads the directive after a '%'; returns the position past it, or npos when malformed.
std::size_t ParseDirective(std::string_view fmt, std::size_t pos, TDirective& d) {
    // Numbers are capped at 100000, so a long run of digits cannot overflow.
    auto readNumber = [&](int& out) {
        out = 0;
        while (pos < fmt.size() && fmt[pos] >= '0' && fmt[pos] <= '9') {
            out = std::min(out * 10 + (fmt[pos] - '0'), 100000);
            ++pos;
        }
    };
    if (pos < fmt.size() && fmt[pos] == '-') {
        d.LeftAlign = true;
        ++pos;
    }
    readNumber(d.Width);
    if (pos < fmt.size() && fmt[pos] == '.') {
        ++pos;
        // "%.N" gives precision 0: the number has no decimals and no decimal sign.
        readNumber(d.Precision);
    }
    if (pos >= fmt.size()) return std::string_view::npos;
    // Clearing bit 0x20 makes 'd' and 'n' read as 'D' and 'N'.
    const char letter = static_cast<char>(fmt[pos] & ~0x20);
    if (letter != 'D' && letter != 'N') return std::string_view::npos;
    d.Letter = letter;
    return pos + 1;
}

std::string GroupDigits(std::string_view digits, char sep) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that starts a group of three from the right:
        // "1234567" becomes "1 234 567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

std::string IntegerText(int64_t v) {
    std::array<char, 24> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return {buf.data(), end};
}

// Adds one unit to the last digit of `digits`, carrying to the left; may grow by one digit.
void IncrementDigits(std::string& digits) {
    for (auto i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Sign, integer digits and decimals, rounded half away from zero on the decimal text.
std::string NumberText(bool negative, std::string intDigits, std::string frac, int precision,
                       const TNumberSeparators& seps) {
    const auto keep = static_cast<std::size_t>(precision);
    if (frac.size() > keep) {
        // 9.99 at precision 1: frac "99" is cut to "9", the carry turns "99" into "100", giving
        // "10.0".
        const bool up = frac[keep] >= '5';
        frac.resize(keep);
        if (up) {
            std::string all = intDigits + frac;
            IncrementDigits(all);
            intDigits = all.substr(0, all.size() - keep);
            frac = all.substr(all.size() - keep);
        }
    }
    frac.resize(keep, '0');
    const bool zero =
        std::all_of(intDigits.begin(), intDigits.end(), [](char c) { return c == '0'; }) &&
        std::all_of(frac.begin(), frac.end(), [](char c) { return c == '0'; });
    // A value that rounds to zero carries no sign: -0.001 at precision 2 gives "0.00".
    std::string out = (negative && !zero) ? "-" : "";
    out += GroupDigits(intDigits, seps.Thousands);
    if (keep > 0) {
        out += seps.Decimal;
        out += frac;
    }
    return out;
}

std::string RealText(double v, int precision, const TNumberSeparators& seps) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    // The shortest text that reads back as v; a double has at most 309 integer digits and
    // 767 significant decimals, far more than the shortest form ever needs.
    std::array<char, 1100> buf{};
    // Rounding the shortest text, not the binary value, turns 2.675 into 2.68 at precision 2.
    auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed);
    std::string_view text(buf.data(), static_cast<std::size_t>(end - buf.data()));
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    const auto point = text.find('.');
    std::string intDigits(text.substr(0, point));
    std::string frac(point == std::string_view::npos ? std::string_view{} : text.substr(point + 1));
    return NumberText(negative, std::move(intDigits), std::move(frac), precision, seps);
}

std::string DirectiveText(const TDirective& d, const TFormatArg& arg,
                          const TNumberSeparators& seps) {
    if (d.Letter == 'D') {
        // Reals are truncated toward zero: -2.7 prints "-2".
        const int64_t v = arg.IsInt ? arg.Int : static_cast<int64_t>(std::trunc(arg.Real));
        return IntegerText(v);
    }
    // Precision is 2 when the directive gives none, and never above 15.
    const int precision = std::min(d.Precision < 0 ? DefaultPrecision : d.Precision, MaxPrecision);
    if (!arg.IsInt) return RealText(arg.Real, precision, seps);
    std::string digits = IntegerText(arg.Int);
    const bool negative = digits.front() == '-';
    if (negative) digits.erase(0, 1);
    return NumberText(negative, std::move(digits), {}, precision, seps);
}

} // namespace

std::string FormatText(std::string_view fmt, std::initializer_list<TFormatArg> args,
                       const TNumberSeparators& seps) {
    std::string out;
    auto next = args.begin();
    std::size_t pos = 0;
    while (pos < fmt.size()) {
        const auto pct = fmt.find('%', pos);
        // When no '%' is left, npos takes the rest of the string, and the loop ends.
        out.append(fmt.substr(pos, pct - pos));
        if (pct == std::string_view::npos) break;
        // "%%" writes one '%'.
        if (pct + 1 < fmt.size() && fmt[pct + 1] == '%') {
            out += '%';
            pos = pct + 2;
            continue;
        }
        TDirective d;
        const auto after = ParseDirective(fmt, pct + 1, d);
        if (after == std::string_view::npos || next == args.end()) {
            // A malformed directive or one without a value is copied as it stands.
            out += '%';
            // Only the '%' is consumed, so the rest of the directive is copied as plain text;
            // values left over at the end are ignored.
            pos = pct + 1;
            continue;
        }
        std::string text = DirectiveText(d, *next++, seps);
        const auto width = static_cast<std::size_t>(d.Width);
        // Text longer than the width is never cut.
        if (text.size() < width) {
            const std::string pad(width - text.size(), ' ');
            text = d.LeftAlign ? text + pad : pad + text;
        }
        out += text;
        pos = after;
    }
    return out;
}

namespace {

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\u00A0' || c == U'\u2002' || c == U'\u2003' || c == U'\u2009' ||
           c == U'\u202F';
}

} // namespace

char MapSeparator(std::u32string_view value, char fallback) {
    // An empty value keeps the fallback; a value made only of spaces maps to a plain space.
    if (value.empty()) return fallback;
    const auto it =
        std::find_if(value.begin(), value.end(), [](char32_t c) { return !IsSpace(c); });
    if (it == value.end()) return ' ';
    const char32_t c = *it;
    if (c < 0x80) return static_cast<char>(c);
    // Characters outside ASCII map to an ASCII separator they resemble, or else to the fallback.
    switch (c) {
    case U'\u00B7':
        return '.';
    case U'\u02D9':
    case U'\u066C':
    case U'\u2396':
        return '\'';
    case U'\u066B':
        return ',';
    case U'\u2014':
        return '-';
    default:
        return fallback;
    }
}
