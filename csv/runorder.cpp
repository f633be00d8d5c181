#include "csv/runorder.h"

#include "csv/runorder_reader.h"
#include "engine/participants.h"

#include <array>
#include <cassert>
#include <charconv>
#include <limits>

namespace {

int DigitValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Reads the base prefix at pos, if any, and moves past it.
int ReadBase(std::string_view field, std::size_t& pos) {
    if (pos >= field.size()) return 10;
    switch (field[pos]) {
    case '$':
    case 'x':
    case 'X':
        ++pos;
        return 16;
    case '%':
        ++pos;
        return 2;
    case '&':
        ++pos;
        return 8;
    case '0':
        if (pos + 1 < field.size() && (field[pos + 1] == 'x' || field[pos + 1] == 'X')) {
            pos += 2;
            return 16;
        }
        return 10;
    default:
        return 10;
    }
}

void AppendNumber(std::string& out, int32_t value) {
    std::array<char, 12> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), end);
}

} // namespace

bool ParseBibNumber(std::string_view field, int32_t& value) {
    return CheckBibNumber(field, value) == TBibFault::None;
}

TBibFault CheckBibNumber(std::string_view field, int32_t& value) {
    if (field.size() > MaxNumberField) return TBibFault::NotANumber;
    std::size_t pos = 0;
    while (pos < field.size() && (field[pos] == ' ' || field[pos] == '\t'))
        ++pos;
    if (pos == field.size()) return TBibFault::Blank;
    bool negative = false;
    if (pos < field.size() && (field[pos] == '+' || field[pos] == '-'))
        negative = field[pos++] == '-';
    const int base = ReadBase(field, pos);
    if (pos >= field.size()) return TBibFault::NotANumber;
    // 2^31 is the largest magnitude of a signed 32-bit value (the negative end).
    constexpr int64_t Limit = int64_t{1} << 31;
    int64_t magnitude = 0;
    bool tooLarge = false;
    for (; pos < field.size(); ++pos) {
        const int digit = DigitValue(field[pos]);
        if (digit < 0 || digit >= base) return TBibFault::NotANumber;
        // Past the limit the digits are still read, to tell a large number from no number.
        if (!tooLarge) magnitude = magnitude * base + digit;
        tooLarge = tooLarge || magnitude > Limit;
    }
    const int64_t result = negative ? -magnitude : magnitude;
    if (tooLarge || result > std::numeric_limits<int32_t>::max()) return TBibFault::OutOfRange;
    if (result == -1) return TBibFault::Reserved;
    value = static_cast<int32_t>(result);
    return TBibFault::None;
}

bool ParseRunOrderLine(std::string_view line, char sep, TRunOrderLine& out) {
    const auto p1 = line.find(sep);
    if (p1 == std::string_view::npos || p1 == 0) return false;
    int32_t jkNum = 0;
    if (!ParseBibNumber(line.substr(0, p1), jkNum)) return false;
    const auto p2 = line.find(sep, p1 + 1);
    if (p2 == std::string_view::npos) return false;
    const auto p3 = line.find(sep, p2 + 1);
    if (p3 == std::string_view::npos || p3 == p2 + 1) return false;
    int32_t cvNum = 0;
    if (!ParseBibNumber(line.substr(p2 + 1, p3 - p2 - 1), cvNum)) return false;
    out.JkNum = jkNum;
    out.JkName = line.substr(p1 + 1, p2 - p1 - 1);
    out.CvNum = cvNum;
    out.CvName = line.substr(p3 + 1);
    return true;
}

void ParseRunOrder(std::string_view bytes, TCompetition& c, TReadStats* stats) {
    TRunOrderReader reader(c);
    reader.Feed(bytes);
    reader.Finish();
    if (stats != nullptr) *stats = reader.Stats();
}

void AddJk(TCompetition& c, std::string_view name, int32_t i) {
    AddJk(c, name, name.size(), i);
}

void AddCv(TCompetition& c, std::string_view name, int32_t i) {
    AddCv(c, name, name.size(), i);
}

void AddJk(TCompetition& c, std::string_view head, uint64_t length, int32_t i) {
    assert(i >= 0 && i < MaxPass);
    c.Passes[i].Jk =
        RegisterParticipant(c, c.Jks, c.NbJk, &TPassage::Jk, i, {c.Passes[i].Jk, head, length});
}

void AddCv(TCompetition& c, std::string_view head, uint64_t length, int32_t i) {
    assert(i >= 0 && i < MaxPass);
    c.Passes[i].Cv =
        RegisterParticipant(c, c.Cvs, c.NbCv, &TPassage::Cv, i, {c.Passes[i].Cv, head, length});
}

std::string FormatRunOrder(const TCompetition& c) {
    std::string out;
    for (int32_t k = 0; k < c.NbPass; ++k) {
        const TParticipant& jk = c.Jks[c.Passes[k].Jk];
        const TParticipant& cv = c.Cvs[c.Passes[k].Cv];
        AppendNumber(out, jk.Num);
        out += c.Sep;
        out += jk.Name.View();
        out += c.Sep;
        AppendNumber(out, cv.Num);
        out += c.Sep;
        out += cv.Name.View();
        out += "\r\n";
    }
    return out;
}
