// Alphabetical order of names as a French reader expects it: accents and case do not split the
// order ("Élodie" between "Edmond" and "Eric", "arthur" before "Bernard"). Names are UTF-8 bytes.
#pragma once

#include <string_view>

// Compares a and b letter by letter on their base letters first (é, É, e and E alike; œ as oe,
// æ as ae, ß as ss), then, between names equal on that level, the one without accent first, then
// lower case before upper case, then the bytes. Letters outside Latin-1 and Latin Extended-A
// compare by their code points; bytes that are not UTF-8 count as U+FFFD. Negative when a comes
// first, 0 only for the same bytes, positive otherwise.
[[nodiscard]] int CompareNames(std::string_view a, std::string_view b);

[[nodiscard]] inline bool NameLess(std::string_view a, std::string_view b) {
    return CompareNames(a, b) < 0;
}
