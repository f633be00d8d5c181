// The number texts of the window: format strings with %D and %N directives.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

struct TNumberSeparators {
    char Decimal = '.';
    char Thousands = ',';
};

// One value for a directive: an exact integer or a double.
class TFormatArg {
  public:
    template <std::integral T>
    TFormatArg(T value) : IsInt(true), Int(static_cast<int64_t>(value)) {}
    TFormatArg(double value) : IsInt(false), Real(value) {}

    bool IsInt;
    int64_t Int = 0;
    double Real = 0.0;
};

// Fills `fmt`: `%` [`-`] [width] [`.` precision] then D (decimal integer) or N (number with
// separators, two decimals by default, at most 15). Letters are case-insensitive and "%%" is a
// percent sign. An integer given to %N is written exactly, whatever its size.
[[nodiscard]] std::string FormatText(std::string_view fmt, std::initializer_list<TFormatArg> args,
                                     const TNumberSeparators& seps = {});

// Reduces a locale's separator string to the one character the window uses; `fallback` when the
// string is empty or holds a character that has no single-byte stand-in.
[[nodiscard]] char MapSeparator(std::u32string_view value, char fallback);
