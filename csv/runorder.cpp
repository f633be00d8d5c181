/*
 * Reads and writes the running-order file one line at a time: fields split on a single separator
 * byte, bib numbers parsed with optional sign and base prefix, and participants registered into
 * the competition's rider and horse tables. FormatRunOrder writes an order back out as text.
 * CheckReadBack re-parses those bytes with ParseRunOrder and compares passage by passage; when
 * they differ, it tries to name a name byte that would break the reading. ReadBackText then words
 * that finding.
 */
#include "csv/runorder.h"

#include "csv/runorder_reader.h"
#include "engine/model/participants.h"
#include "engine/schedule/startlist_texts.h"

#include <array>
#include <cassert>
#include <charconv>
#include <limits>
#include <memory>

namespace {

// Accepts hex letters in either case. A digit valid here is still refused by CheckBibNumber when
// it is not below the base, such as '9' in octal.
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
    // A "0" not followed by x or X is left in place as an ordinary decimal digit.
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
    // 12 bytes fit the longest int32 text, "-2147483648" (11 bytes).
    std::array<char, 12> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), end);
}

// The byte of a name that would not read back: the separator in a rider's name, a line end, a
// Ctrl-Z.
TReadBackFault NameFault(std::string_view name, char sep, TRole role) {
    // Line breaks are checked first, then Ctrl-Z, then the separator. The separator counts only in
    // a rider's name, because ParseRunOrderLine gives the horse name everything to the end of the
    // line, separators included.
    if (name.find_first_of("\r\n") != std::string_view::npos)
        return TReadBackFault::LineBreakInName;
    if (name.find('\x1A') != std::string_view::npos) return TReadBackFault::CtrlZInName;
    if (role == TRole::Rider && name.find(sep) != std::string_view::npos)
        return TReadBackFault::SeparatorInRiderName;
    return TReadBackFault::None;
}

// Compares by bib number and name, not by table index, since the two competitions' tables were
// each built on their own.
bool SamePassage(const TCompetition& a, const TCompetition& b, int32_t k) {
    const TParticipant& aJk = a.Jks[a.Passes[k].Jk];
    const TParticipant& bJk = b.Jks[b.Passes[k].Jk];
    const TParticipant& aCv = a.Cvs[a.Passes[k].Cv];
    const TParticipant& bCv = b.Cvs[b.Passes[k].Cv];
    return aJk.Num == bJk.Num && aJk.Name.View() == bJk.Name.View() && aCv.Num == bCv.Num &&
           aCv.Name.View() == bCv.Name.View();
}

} // namespace

char TReadStats::BetterSeparator(char sep, int32_t& passages) const {
    char best = 0;
    passages = 0;
    for (std::size_t i = 0; i < RunOrderSeparators.size(); ++i)
        if (RunOrderSeparators[i] != sep && PassagesBySep[i] > passages) {
            best = RunOrderSeparators[i];
            passages = PassagesBySep[i];
        }
    return best;
}

bool IsStartListHeader(std::string_view line) {
    // Each separator is tried on its own, so the line must be exactly the StartListColumns joined
    // by that one separator, with nothing after the last column.
    for (const char sep : RunOrderSeparators) {
        std::string_view rest = line;
        bool same = true;
        for (std::size_t i = 0; i < StartListColumns.size() && same; ++i) {
            const std::string_view column = StartListColumns[i];
            same = rest.starts_with(column);
            rest.remove_prefix(same ? column.size() : 0);
            if (i + 1 < StartListColumns.size()) {
                same = same && !rest.empty() && rest.front() == sep;
                rest.remove_prefix(same ? 1 : 0);
            }
        }
        if (same && rest.empty()) return true;
    }
    return false;
}

bool ParseBibNumber(std::string_view field, int32_t& value) {
    return CheckBibNumber(field, value) == TBibFault::None;
}

TBibFault CheckBibNumber(std::string_view field, int32_t& value) {
    // The length check comes before any parsing, so a field over MaxNumberField bytes is
    // NotANumber even if it is all blanks.
    if (field.size() > MaxNumberField) return TBibFault::NotANumber;
    std::size_t pos = 0;
    while (pos < field.size() && (field[pos] == ' ' || field[pos] == '\t'))
        ++pos;
    if (pos == field.size()) return TBibFault::Blank;
    bool negative = false;
    // Only leading blanks are skipped; a trailing blank fails as a non-digit. The sign comes
    // before the base prefix: "-$10" gives -16, while "+" alone or "0x" alone has no digits and is
    // NotANumber.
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
    // `value` is written only on success.
    value = static_cast<int32_t>(result);
    return TBibFault::None;
}

bool ParseRunOrderLine(std::string_view line, char sep, TRunOrderLine& out) {
    const auto p1 = line.find(sep);
    // An empty rider number or horse number rejects the line, but an empty rider name is allowed.
    // Example with ';': "12;Anne;7;Bel;Ami" gives 12, "Anne", 7 and "Bel;Ami".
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
    // Stats are copied out only when the caller asked for them.
    if (stats != nullptr) *stats = reader.Stats();
}

void AddJk(TCompetition& c, int32_t num, std::string_view name, int32_t i) {
    AddJk(c, num, name, name.size(), i);
}

void AddCv(TCompetition& c, int32_t num, std::string_view name, int32_t i) {
    AddCv(c, num, name, name.size(), i);
}

void AddJk(TCompetition& c, int32_t num, std::string_view head, uint64_t length, int32_t i) {
    // The range check holds only in builds where assert is active.
    assert(i >= 0 && i < MaxPass);
    c.Passes[i].Jk = RegisterParticipant(c, c.Jks, c.NbJk, &TPassage::Jk, i, {num, head, length});
}

void AddCv(TCompetition& c, int32_t num, std::string_view head, uint64_t length, int32_t i) {
    assert(i >= 0 && i < MaxPass);
    c.Passes[i].Cv = RegisterParticipant(c, c.Cvs, c.NbCv, &TPassage::Cv, i, {num, head, length});
}

void ReplaceOrder(TCompetition& c, const TCompetition& read) {
    c.NbJk = read.NbJk;
    c.NbCv = read.NbCv;
    c.NbPass = read.NbPass;
    c.Jks = read.Jks;
    c.Cvs = read.Cvs;
    c.Passes = read.Passes;
    // CostRef is computed last, from the tables just copied.
    c.CostRef = c.CalcAllCosts();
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
        // Every line ends with CR LF, whatever line ends the file was read with: rider 12 "Anne"
        // and horse 7 "Bel" with ';' give "12;Anne;7;Bel\r\n".
        out += "\r\n";
    }
    return out;
}

TReadBack CheckReadBack(const TCompetition& c, std::string_view bytes) {
    auto back = std::make_unique<TCompetition>();
    // The separator is set before parsing because ParseRunOrder reads with the competition's own
    // Sep.
    back->Sep = c.Sep;
    ParseRunOrder(bytes, *back);
    int32_t differs = -1;
    for (int32_t k = 0; k < c.NbPass && differs < 0; ++k)
        if (k >= back->NbPass || !SamePassage(c, *back, k)) differs = k;
    // When every passage of c matches and the counts are equal, the bytes read back as the order.
    if (differs < 0 && back->NbPass == c.NbPass) return {};
    // The first name that cannot read back says why; a difference with no such name is told as
    // it is.
    for (int32_t k = 0; k < c.NbPass; ++k)
        for (const TRole role : Roles) {
            const TName& name = c.Table(role)[c.Passes[k].Of(role)].Name;
            const TReadBackFault fault = NameFault(name.View(), c.Sep, role);
            if (fault != TReadBackFault::None) return {fault, k + 1, role};
        }
    return {TReadBackFault::Other, (differs < 0 ? c.NbPass : differs) + 1, TRole::Rider};
}

std::string ReadBackText(const TReadBack& r, char sep) {
    const std::string line = std::to_string(r.Line);
    const std::string name = std::string(r.Role == TRole::Horse ? "the horse's" : "the rider's") +
                             " name on line " + line;
    // None gives an empty text; Other falls through to the generic sentence after the switch.
    switch (r.Fault) {
    case TReadBackFault::None:
        return {};
    case TReadBackFault::SeparatorInRiderName:
        return name + " holds the separator " + SeparatorOption(sep);
    case TReadBackFault::LineBreakInName:
        return name + " holds a line break";
    case TReadBackFault::CtrlZInName:
        return name + " holds a Ctrl-Z";
    case TReadBackFault::Other:
        break;
    }
    return "line " + line + " does not read back as it is written";
}

std::string SeparatorOption(char sep) {
    // Tab is spelled out as "tab" because the byte itself is invisible; the other separators are
    // given as themselves.
    return sep == '\t' ? std::string("tab") : std::string(1, sep);
}
