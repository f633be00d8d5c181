#include "engine/text/collation.h"

#include <cstdint>
#include <string>

namespace {

constexpr char32_t Replacement = 0xFFFD;

// The base letters of U+00C0 to U+017F, lower case; '*' marks a character that is no letter
// (× and ÷), '2' a letter that stands for two (Æ, Þ, ß, Ĳ, Œ), spelt in TwoLetters.
constexpr std::string_view Bases = "aaaaaa2ceeeeiiii"  // U+00C0 À..Ï
                                   "dnooooo*ouuuuy22"  // U+00D0 Ð..ß
                                   "aaaaaa2ceeeeiiii"  // U+00E0 à..ï
                                   "dnooooo*ouuuuy2y"  // U+00F0 ð..ÿ
                                   "aaaaaacccccccc"    // U+0100 Ā..č
                                   "dddd"              // U+010E Ď..đ
                                   "eeeeeeeeeegggg"    // U+0112 Ē..ğ
                                   "gggghhhhiiiiiiii"  // U+0120 Ġ..į
                                   "ii22jjkkklllllll"  // U+0130 İ..Ŀ
                                   "lllnnnnnnnnnoooo"  // U+0140 ŀ..ŏ
                                   "oo22rrrrrrssssss"  // U+0150 Ő..ş
                                   "ssttttttuuuuuuuu"  // U+0160 Š..ů
                                   "uuuuwwyyyzzzzzzs"; // U+0170 Ű..ſ
static_assert(Bases.size() == 0x180 - 0xC0);

std::string_view TwoLetters(char32_t c) {
    switch (c) {
    case 0xC6:
    case 0xE6:
        return "ae";
    case 0xDE:
    case 0xFE:
        return "th";
    case 0xDF:
        return "ss";
    case 0x132:
    case 0x133:
        return "ij";
    default:
        return "oe"; // U+0152, U+0153
    }
}

bool IsUpper(char32_t c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= 0xC0 && c <= 0xDE) return c != 0xD7;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c % 2 == 0;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1;
    return c == 0x178;
}

// The lower-case form of an upper-case letter of the ranges above.
char32_t Lower(char32_t c) {
    if (!IsUpper(c)) return c;
    if (c == 0x178) return 0xFF;
    return c < 0x100 ? c + 0x20 : c + 1;
}

// The next code point of s, dropped from it; a byte out of a well-formed sequence is one U+FFFD.
char32_t Take(std::string_view& s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned b0 = byte(0);
    std::size_t n = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
        n = 1;
        c = b0;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        c = b0 & 0x07;
    }
    bool ok = n > 0 && n <= s.size();
    for (std::size_t i = 1; ok && i < n; ++i) {
        ok = (byte(i) & 0xC0) == 0x80;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // No overlong forms, no surrogates, nothing above U+10FFFF.
    static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    ok = ok && c >= Least[n] && (c < 0xD800 || c > 0xDFFF) && c <= 0x10FFFF;
    s.remove_prefix(ok ? n : 1);
    return ok ? c : Replacement;
}

} // namespace

TNameKey NameKey(std::string_view name) {
    TNameKey key;
    key.Bytes.assign(name);
    while (!name.empty()) {
        const char32_t c = Take(name);
        const char32_t lower = Lower(c);
        const char32_t upper = IsUpper(c) ? U'\1' : U'\0';
        if (c >= 'A' && c <= 'Z') {
            key.Base += lower;
            key.Accents += U'\0';
            key.Cases += upper;
        } else if (c >= 0xC0 && c < 0x180 && Bases[c - 0xC0] != '*') {
            const char base = Bases[c - 0xC0];
            const std::string_view letters =
                base == '2' ? TwoLetters(c) : std::string_view(&base, 1);
            // É and e, Æ and "ae" differ on the accent level only.
            for (const char l : letters) {
                key.Base += static_cast<char32_t>(l);
                key.Accents += lower;
                key.Cases += upper;
            }
        } else {
            key.Base += c;
            key.Accents += U'\0';
            key.Cases += U'\0';
        }
    }
    return key;
}

int CompareNames(std::string_view a, std::string_view b) {
    if (a == b) return 0;
    const std::strong_ordering order = NameKey(a) <=> NameKey(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
