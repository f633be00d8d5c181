/*
 * Checks FormatText, which fills a format string's directives from a list of values using a
 * locale's separators, and MapSeparator, which turns a locale separator string into one ASCII
 * character or a fallback. Each test walks a table of cases and reports the failing format and
 * value.
 */
#include "engine/text/format.h"
#include "tests/support/engine_fixtures.h"

#include <gtest/gtest.h>

// %D and %d print integers with no grouping, even in French. A width pads with spaces on the left,
// or on the right after '-', and never cuts a longer number: "%3D" on 1234 gives "1234". Both
// int64 extremes must print whole, and negating INT64_MIN overflows.
TEST(FormatText, IntegersWithWidthAndAlignment) {
    struct Case {
        const char* fmt;
        int64_t value;
        const char* expected;
    };
    for (const auto& [fmt, value, expected] : {
             Case{"%D", 0, "0"},
             Case{"%D", -5, "-5"},
             Case{"%d", 1234567, "1234567"},
             Case{"%3D", 7, "  7"},
             Case{"%3D", 1234, "1234"},
             Case{"%-3D", 7, "7  "},
             Case{"%-3D", -12, "-12"},
             Case{"%-3D", 12345, "12345"},
             Case{"%3D", -7, " -7"},
             Case{"%D", INT64_MAX, "9223372036854775807"},
             Case{"%D", INT64_MIN, "-9223372036854775808"},
         }) {
        EXPECT_EQ(FormatText(fmt, {value}, French), expected) << fmt << " " << value;
    }
}

// %N groups thousands and shows two decimals unless a precision is given. English uses commas and
// a point, French uses spaces and a comma. Halves round away from zero (2.5 to 3, -2.5 to -3). A
// negative that rounds to zero loses its minus ("-0.001" to "0.00"). A precision of 20 stops at 15
// digits, and 1e21 is written out in full.
TEST(FormatText, NumbersRoundOnTheirDecimalDigits) {
    struct Case {
        const char* fmt;
        double value;
        const char* english;
        const char* french;
    };
    for (const auto& [fmt, value, english, french] : {
             Case{"%.3N", 7.0 / 80, "0.088", "0,088"},
             Case{"%.0N", 2.5, "3", "3"},
             Case{"%.0N", -2.5, "-3", "-3"},
             Case{"%.0N", 0.49999, "0", "0"},
             Case{"%N", 1234567.891, "1,234,567.89", "1 234 567,89"},
             Case{"%n", 1234.5, "1,234.50", "1 234,50"},
             Case{"%N", -1234.5, "-1,234.50", "-1 234,50"},
             Case{"%.0N", -123456.0, "-123,456", "-123 456"},
             Case{"%.0N", 999.5, "1,000", "1 000"},
             Case{"%.2N", 9.995, "10.00", "10,00"},
             Case{"%.2N", -0.001, "0.00", "0,00"},
             Case{"%.0N", -0.4, "0", "0"},
             Case{"%.3N", 8.0, "8.000", "8,000"},
             Case{"%.1N", 0.05, "0.1", "0,1"},
             Case{"%N", 1.5, "1.50", "1,50"},
             Case{"%.20N", 0.1, "0.100000000000000", "0,100000000000000"},
             Case{"%8.1N", 3.14, "     3.1", "     3,1"},
             Case{"%-8.1N", 3.14, "3.1     ", "3,1     "},
             Case{"%.0N", 1e21, "1,000,000,000,000,000,000,000", "1 000 000 000 000 000 000 000"},
         }) {
        EXPECT_EQ(FormatText(fmt, {value}, English), english) << fmt << " " << value;
        EXPECT_EQ(FormatText(fmt, {value}, French), french) << fmt << " " << value;
    }
}

// 2^53 + 1 has no exact double, so printing 9,007,199,254,740,993 rather than ...992 shows that an
// int64 is formatted without a double.
TEST(FormatText, IntegersGivenToNIsExact) {
    const int64_t big = (int64_t{1} << 53) + 1;
    EXPECT_EQ(FormatText("%.0N", {big}, English), "9,007,199,254,740,993");
    EXPECT_EQ(FormatText("%.0N", {int64_t{-1234}}, French), "-1 234");
    EXPECT_EQ(FormatText("%.2N", {int64_t{48}}, English), "48.00");
    EXPECT_EQ(FormatText("%.0N", {int64_t{0}}, English), "0");
}

// "%%" gives one '%'. A directive left without a value, an unknown letter and a lone trailing '%'
// are all copied as they stand.
TEST(FormatText, LiteralTextAndSeveralDirectives) {
    EXPECT_EQ(FormatText("Passe : %D\n\rPermutation : %D", {2, 3}), "Passe : 2\n\rPermutation : 3");
    EXPECT_EQ(FormatText("%D OK  vs  %D KO\n\r%N dans [1...%D]", {0, 6, 2.5, 4}, French),
              "0 OK  vs  6 KO\n\r2,50 dans [1...4]");
    EXPECT_EQ(FormatText("100%% %D", {5}), "100% 5");
    EXPECT_EQ(FormatText("no directive", {}), "no directive");
    EXPECT_EQ(FormatText("%D and %D", {1}), "1 and %D") << "a directive without value stays";
    EXPECT_EQ(FormatText("%Q %", {1}), "%Q %") << "unknown directives stay";
}

// Any space character, alone or repeated, gives ' '. Leading spaces are skipped when another
// character follows, so " ." gives '.'. A plain ASCII character is kept as it is ("ab" gives 'a').
// An empty string or an unlisted character, such as U+2019 or U+00E9, gives the fallback.
TEST(MapSeparator, LocaleStringsBecomeOneCharacter) {
    struct Case {
        std::u32string value;
        char expected;
    };
    for (const auto& [value, expected] : {
             Case{U".", '.'},
             Case{U",", ','},
             Case{U"", '#'},
             Case{U"\u202F", ' '},
             Case{U"\u00A0", ' '},
             Case{U"\u2009\u2003", ' '},
             Case{U"  ", ' '},
             Case{U" .", '.'},
             Case{U"\u00A0'", '\''},
             Case{U"ab", 'a'},
             Case{U"\u00B7", '.'},
             Case{U"\u02D9", '\''},
             Case{U"\u066C", '\''},
             Case{U"\u2396", '\''},
             Case{U"\u066B", ','},
             Case{U"\u2014", '-'},
             Case{U"\u2019", '#'},
             Case{U"\u00E9", '#'},
         }) {
        EXPECT_EQ(MapSeparator(value, '#'), expected)
            << static_cast<uint32_t>(value.empty() ? 0 : value[0]);
    }
}
