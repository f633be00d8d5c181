// Alphabetical order of names as a French reader expects it: accents and case do not split the
// order ("Élodie" between "Edmond" and "Eric", "arthur" before "Bernard"). Names are UTF-8 bytes.
#pragma once

#include <compare>
#include <string>
#include <string_view>

// Compares a and b letter by letter on their base letters first (é, É, e and E alike; œ as oe,
// æ as ae, ß as ss), then, between names equal on that level, the one without accent first, then
// lower case before upper case, then the bytes. Letters outside Latin-1 and Latin Extended-A
// compare by their code points; bytes that are not UTF-8 count as U+FFFD. Negative when a comes
// first, 0 only for the same bytes, positive otherwise.
[[nodiscard]] int CompareNames(std::string_view a, std::string_view b);

// What CompareNames compares, made once for a name that is compared many times: keys order as
// their names do.
struct TNameKey {
    std::u32string Base;    // the base letters
    std::u32string Accents; // the accented letter for each base letter, 0 for none
    std::u32string Cases;   // 1 for an upper-case letter
    std::string Bytes;
    friend std::strong_ordering operator<=>(const TNameKey&, const TNameKey&) = default;
    friend bool operator==(const TNameKey&, const TNameKey&) = default;
};
[[nodiscard]] TNameKey NameKey(std::string_view name);

