// Fuzzes the number syntax and the line parser against a second, plainer reading of each.
//   build/fuzz/fuzz/bib_number_fuzz -max_total_time=60 -len_control=0 fuzz/corpus/bib_number
#include "csv/runorder.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Aborting makes the fuzzer keep the input as a crash; the message names the broken property.
void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

// The syntax read again with std::from_chars doing the digits.
bool ReferenceNumber(std::string_view field, int32_t& value) {
    // Over-long fields are refused before anything else. Leading spaces and tabs are skipped, but
    // from_chars must reach the field's end, so trailing blanks are refused.
    if (field.size() > MaxNumberField) return false;
    const auto start = field.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    field.remove_prefix(start);
    bool negative = false;
    if (field.front() == '+' || field.front() == '-') {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    int base = 10;
    for (const auto& [prefix, prefixBase] :
         {std::pair{"0x", 16}, std::pair{"0X", 16}, std::pair{"$", 16}, std::pair{"x", 16},
          std::pair{"X", 16}, std::pair{"%", 2}, std::pair{"&", 8}}) {
        if (field.starts_with(prefix)) {
            base = prefixBase;
            field.remove_prefix(std::string_view(prefix).size());
            break;
        }
    }
    // from_chars would take a sign of its own; the syntax allows none here.
    if (field.empty() || field.front() == '-' || field.front() == '+') return false;
    uint64_t magnitude = 0;
    const auto [end, ec] =
        std::from_chars(field.data(), field.data() + field.size(), magnitude, base);
    if (ec != std::errc() || end != field.data() + field.size()) return false;
    // The magnitude is clamped to 2^32 before negation so the cast to int64_t cannot overflow.
    // 2^32 lies outside int32_t in both signs, so clamping changes no verdict: "-2147483648" is
    // accepted as INT32_MIN, "2147483648" and "-1" are refused.
    const int64_t signedValue =
        negative ? -static_cast<int64_t>(std::min<uint64_t>(magnitude, 1ull << 32))
                 : static_cast<int64_t>(std::min<uint64_t>(magnitude, 1ull << 32));
    if (signedValue < INT32_MIN || signedValue > INT32_MAX || signedValue == -1) return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

void CheckNumber(std::string_view field) {
    // Both start at the same sentinel, so they still agree when both readings refuse, and a
    // refusal must leave the value untouched.
    int32_t got = 12345;
    int32_t want = 12345;
    const bool ok = ParseBibNumber(field, got);
    Check(ok == ReferenceNumber(field, want), "number accepted by one reading only");
    Check(got == want, "number read differently");
    if (!ok) {
        Check(got == 12345, "refused number changed the value");
        return;
    }
    Check(got != -1, "-1 accepted");
    int32_t again = 0;
    // An accepted number must read back the same from its plain decimal text.
    Check(ParseBibNumber(std::to_string(got), again) && again == got, "decimal text of a number");
}

void CheckLine(std::string_view line, char sep) {
    TRunOrderLine f;
    if (!ParseRunOrderLine(line, sep, f)) return;
    // The fields are views into the line, in place: number, sep, name, sep, number, sep, name.
    const auto at = [&](std::string_view part) {
        return static_cast<std::size_t>(part.data() - line.data());
    };
    // p1 is the separator before the rider name, p2 the one after it, p3 the one before the horse
    // name.
    const std::size_t p1 = at(f.JkName) - 1;
    const std::size_t p2 = at(f.JkName) + f.JkName.size();
    const std::size_t p3 = at(f.CvName) - 1;
    Check(p1 < line.size() && line[p1] == sep && p2 < p3 && line[p2] == sep && line[p3] == sep,
          "separators in place");
    // They are the line's first three separators, so the rider number, rider name and horse number
    // hold none, while the horse name may.
    Check(line.find(sep) == p1 && line.find(sep, p1 + 1) == p2 && line.find(sep, p2 + 1) == p3,
          "first three separators");
    Check(at(f.CvName) + f.CvName.size() == line.size(), "horse name runs to the end");
    int32_t jk = 0;
    int32_t cv = 0;
    // Each number field, parsed alone, gives the number the line parser stored.
    Check(ParseBibNumber(line.substr(0, p1), jk) && jk == f.JkNum, "rider number");
    Check(ParseBibNumber(line.substr(p2 + 1, p3 - p2 - 1), cv) && cv == f.CvNum, "horse number");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Each input is checked as one number field and as a line with each of the four separators.
    CheckNumber(bytes);
    for (const char sep : {';', '\t', ',', ':'})
        CheckLine(bytes, sep);
    return 0;
}
