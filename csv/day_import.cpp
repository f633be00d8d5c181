/*
 * Builds a show day from two spreadsheet exports, an entries CSV and a classes CSV, or from one
 * run-order file. Each CSV is decoded to UTF-8 (whole-file Windows-1252 when it is not valid
 * UTF-8), and its separator is chosen by how many known column names the first non-blank record
 * gives. Columns are then found by a normalised name, and each record is split into cells.
 * ReadClasses must run before TEntriesReader: entries find their class by name, and the reader
 * sizes its per-class state from the classes already in the day. Every problem becomes a
 * TDayIssue, sorted entries-file first and then by line, and the day is handed out only when the
 * import holds no blocking issue.
 */
#include "csv/day_import.h"

#include "csv/day_file.h"
#include "csv/runorder_file.h"
#include "engine/schedule/class_settings.h"
#include "engine/schedule/startlist_texts.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>

namespace {

// --- The text of a file

void AppendUtf8(std::string& out, uint32_t cp) {
    // Encodes one code point as one to four bytes, chosen by its range; for example 0xE9 gives
    // 0xC3 (0xC0 | 3) then 0xA9 (0x80 | 0x29).
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1252 from 0x80 to 0x9F; the five bytes it leaves undefined keep their Latin-1 code
// point, as Windows itself reads them.
constexpr std::array<uint16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each input byte becomes exactly one code point: bytes below 0x80 and from 0xA0 up are their own
// Latin-1 code point, and 0x80 to 0x9F are looked up at index b - 0x80. The reserve is only a size
// hint for the bytes that grow to two or three.
std::string FromWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? Windows1252High[b - 0x80] : b);
    }
    return out;
}

// The file as UTF-8 text: without its byte-order mark, and from Windows-1252, the code page of
// French spreadsheets, when it is not UTF-8.
std::string FileText(std::string_view bytes, bool& windows1252) {
    // The byte-order mark is removed before the UTF-8 check, so a marked UTF-8 file is not
    // mistaken for Windows-1252. A single invalid byte anywhere makes every non-ASCII byte of the
    // file be read as Windows-1252.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    windows1252 = Utf8ErrorAt(bytes) != std::string_view::npos;
    return windows1252 ? FromWindows1252(bytes) : std::string(bytes);
}

// Without the blanks around it: spaces, tabs and no-break spaces.
std::string_view Trimmed(std::string_view text) {
    // Removes one blank per pass, front before back, until neither end has one; for example
    // "\xC2\xA0 Piste\t" gives "Piste". The no-break space is matched as its two UTF-8 bytes, so
    // this expects text that FileText has already turned into UTF-8. The result views the same
    // storage as the argument.
    for (;;) {
        if (text.starts_with(' ') || text.starts_with('\t')) {
            text.remove_prefix(1);
        } else if (text.starts_with("\xC2\xA0")) {
            text.remove_prefix(2);
        } else if (text.ends_with(' ') || text.ends_with('\t')) {
            text.remove_suffix(1);
        } else if (text.ends_with("\xC2\xA0")) {
            text.remove_suffix(2);
        } else {
            return text;
        }
    }
}

// The base letter of the accented Latin letters from U+00C0 to U+00FF, lower case; 0 for the
// two signs among them.
constexpr std::string_view LatinBase = "aaaaaaaceeeeiiiidnooooo ouuuuyts"
                                       "aaaaaaaceeeeiiiidnooooo ouuuuyty";

// A column's name as it is recognised: lower case, without accents, blanks and underscores as
// one space.
std::string ColumnKey(std::string_view name) {
    // Decodes UTF-8 without checking continuation bytes; a lead byte without enough bytes after it
    // is taken alone as its own value. For example "  Dossard_Cheval " gives "dossard cheval": the
    // leading blanks add nothing to an empty key, '_' becomes one space, and the trailing space is
    // removed at the end.
    std::string key;
    const auto* s = reinterpret_cast<const unsigned char*>(name.data());
    const std::size_t n = name.size();
    for (std::size_t i = 0; i < n;) {
        uint32_t cp = s[i];
        std::size_t len = 1;
        if (cp >= 0xC0 && cp < 0xE0 && i + 1 < n) {
            cp = ((cp & 0x1F) << 6) | (s[i + 1] & 0x3F);
            len = 2;
        } else if (cp >= 0xE0 && cp < 0xF0 && i + 2 < n) {
            cp = ((cp & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            len = 3;
        } else if (cp >= 0xF0 && i + 3 < n) {
            cp = ((cp & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) |
                 (s[i + 3] & 0x3F);
            len = 4;
        }
        i += len;
        // Skipping these makes a decomposed letter plus accent give the same key as the
        // precomposed letter, so "Début" matches "debut" either way.
        if (cp >= 0x300 && cp <= 0x36F) continue; // a combining accent
        if (cp == ' ' || cp == '\t' || cp == '_' || cp == 0xA0) {
            // Any run of blanks and underscores becomes a single space, and none is put at the
            // start of the key.
            if (!key.empty() && key.back() != ' ') key += ' ';
        } else if (cp < 0x80) {
            key += static_cast<char>(cp >= 'A' && cp <= 'Z' ? cp - 'A' + 'a' : cp);
        } else if (cp == 0xC6 || cp == 0xE6) {
            key += "ae";
        } else if (cp == 0x152 || cp == 0x153) {
            key += "oe";
        } else if (cp >= 0xC0 && cp <= 0xFF && LatinBase[cp - 0xC0] != ' ') {
            key += LatinBase[cp - 0xC0];
        } else {
            // Anything else keeps its own UTF-8 bytes, so names outside Latin-1 only match
            // exactly.
            AppendUtf8(key, cp);
        }
    }
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    return key;
}

// --- The records of a CSV

struct TCsvRecord {
    // A quoted field can hold line ends, so a record may span several lines; this is the first of
    // them.
    int64_t Line = 0; // where it starts
    std::vector<std::string> Fields;
};

// Splits the text into records as spreadsheets write them: a field in double quotes may hold
// the separator, line ends and doubled quotes.
class TCsvSplitter {
  public:
    // The splitter views text, which must outlive it; Pos and Line advance with each call to Next.
    TCsvSplitter(std::string_view text, char sep) : Text(text), Sep(sep) {}

    // The next record; false at the end. A problem of that record goes to problem: after an
    // unclosed quote, nothing more is read.
    bool Next(TCsvRecord& record, std::optional<TDayIssue>& problem);

  private:
    // A lone CR, a lone LF or a CR LF pair ends a record; the pair is consumed as one at the end
    // of Next.
    bool LineEnd(std::size_t at) const { return Text[at] == '\n' || Text[at] == '\r'; }

    std::string_view Text;
    char Sep;
    std::size_t Pos = 0;
    int64_t Line = 1;
};

// Each call reads one record, one field per turn of the loop, and ends on a separator-free line
// end or at the end of the text.
bool TCsvSplitter::Next(TCsvRecord& record, std::optional<TDayIssue>& problem) {
    problem.reset();
    const std::size_t size = Text.size();
    if (Pos >= size) return false;
    record.Line = Line;
    record.Fields.clear();
    for (;;) {
        std::string field;
        std::size_t q = Pos;
        // Blanks are skipped only to look for an opening quote; when none follows, the plain
        // branch starts from Pos again and keeps them. The Sep test keeps a tab separator from
        // being skipped as a blank.
        while (q < size && (Text[q] == ' ' || Text[q] == '\t') && Text[q] != Sep)
            ++q;
        if (q < size && Text[q] == '"') {
            Pos = q + 1;
            bool closed = false;
            while (Pos < size) {
                const char ch = Text[Pos];
                if (ch == '"') {
                    // A doubled quote inside quotes stands for one quote and does not close the
                    // field.
                    if (Pos + 1 < size && Text[Pos + 1] == '"') {
                        field += '"';
                        Pos += 2;
                        continue;
                    }
                    ++Pos;
                    closed = true;
                    break;
                }
                // Counts a line end held inside quotes: an LF, or a CR not followed by LF, so CR
                // LF counts once. The line end itself stays in the field.
                if (ch == '\n' || (ch == '\r' && (Pos + 1 >= size || Text[Pos + 1] != '\n')))
                    ++Line;
                field += ch;
                ++Pos;
            }
            // The rest of the text has become this field and Pos is at the end, so the next call
            // returns false. The caller receives the record together with the problem.
            if (!closed) {
                problem = TDayIssue{};
                problem->Kind = TIssueKind::UnclosedQuote;
                record.Fields.push_back(std::move(field));
                return true;
            }
            // Text between the closing quote and the separator is left out of the field and only
            // reported; for example "A" B; gives the field A and TextAfterQuote with value B. Only
            // the first problem of a record is kept.
            const std::size_t rest = Pos;
            while (Pos < size && Text[Pos] != Sep && !LineEnd(Pos))
                ++Pos;
            const std::string_view after = Trimmed(Text.substr(rest, Pos - rest));
            if (!after.empty() && !problem) {
                problem = TDayIssue{};
                problem->Kind = TIssueKind::TextAfterQuote;
                problem->Value = after;
            }
        } else {
            const std::size_t start = Pos;
            while (Pos < size && Text[Pos] != Sep && !LineEnd(Pos))
                ++Pos;
            field = Text.substr(start, Pos - start);
        }
        record.Fields.push_back(std::move(field));
        // Text ending without a line end still returns its last record. A separator at the very
        // end yields one more empty field, so "a;" gives two fields.
        if (Pos >= size) return true;
        if (Text[Pos] == Sep) {
            ++Pos;
            continue;
        }
        if (Text[Pos] == '\r' && Pos + 1 < size && Text[Pos + 1] == '\n') ++Pos;
        ++Pos;
        ++Line;
        return true;
    }
}

// A record always has at least one field, so an empty line is one empty field and counts as blank.
bool Blank(const TCsvRecord& r) {
    return std::all_of(r.Fields.begin(), r.Fields.end(),
                       [](const std::string& f) { return Trimmed(f).empty(); });
}

// --- The two tables

struct TColumnName {
    // Must equal what ColumnKey gives for the header cell, or the column is never recognised.
    std::string_view Key;   // as ColumnKey gives it
    std::string_view Shown; // as the issues name it
};

// The values index EntryColumns and TTable::Column, so the enum and the array must list the
// columns in one order; the same holds for ClassColumn and ClassColumns.
enum EntryColumn : int32_t { EClass, ERiderBib, ERider, EFamily, EFirst, EHorseBib, EHorse };
constexpr std::array<TColumnName, 7> EntryColumns = {{{"epreuve", "Épreuve"},
                                                      {"dossard cavalier", "Dossard cavalier"},
                                                      {"cavalier", "Cavalier"},
                                                      {"nom", "Nom"},
                                                      {"prenom", "Prénom"},
                                                      {"dossard cheval", "Dossard cheval"},
                                                      {"cheval", "Cheval"}}};
enum ClassColumn : int32_t { CClass, CArena, CStart, CInterval, CBreaks };
constexpr std::array<TColumnName, 5> ClassColumns = {{{"epreuve", "Épreuve"},
                                                      {"piste", "Piste"},
                                                      {"debut", "Début"},
                                                      {"intervalle", "Intervalle"},
                                                      {"pauses", "Pauses"}}};

struct TTable {
    std::string File;
    int64_t HeaderLine = 0;
    // Indexed by the column enum, sized to the name list by ReadTable; a column's index refers to
    // a record's Fields.
    std::vector<int32_t> Column; // per known column, its index in a record; -1 when absent
    std::vector<TCsvRecord> Rows;

    [[nodiscard]] bool Has(int32_t c) const { return Column[static_cast<std::size_t>(c)] >= 0; }
    // An absent column or a record shorter than the header gives an empty view, which the checks
    // then report as EmptyText. The view points into the row, so it lives as long as the table.
    [[nodiscard]] std::string_view Cell(const TCsvRecord& r, int32_t c) const {
        const int32_t at = Column[static_cast<std::size_t>(c)];
        return at >= 0 && at < static_cast<int32_t>(r.Fields.size())
                   ? Trimmed(r.Fields[static_cast<std::size_t>(at)])
                   : std::string_view();
    }
};

TDayIssue At(std::string_view file, int64_t line, std::string_view field, TIssueKind kind) {
    TDayIssue issue;
    issue.File = file;
    issue.Line = line;
    issue.Field = field;
    issue.Kind = kind;
    return issue;
}

// The first record that is not blank, read with sep; false when there is none.
bool FirstRecord(std::string_view text, char sep, TCsvRecord& header) {
    TCsvSplitter splitter(text, sep);
    std::optional<TDayIssue> problem;
    while (splitter.Next(header, problem))
        if (!Blank(header)) return true;
    return false;
}

// Counts distinct known names, so a repeated column does not give a separator a higher score. With
// the header "Épreuve;Piste;Début", ';' scores 3 while a separator absent from it gives one field
// and scores at most 1.
int32_t Recognised(const TCsvRecord& header, std::span<const TColumnName> names) {
    std::set<std::string> found;
    for (const std::string& f : header.Fields) {
        const std::string key = ColumnKey(f);
        for (const TColumnName& n : names)
            if (key == n.Key) found.insert(key);
    }
    return static_cast<int32_t>(found.size());
}

// Reads a CSV into its header's columns and its records that are not blank, with the issues
// of its reading. False when nothing can be read from it: no header, no column recognised.
bool ReadTable(std::string_view file, std::string_view bytes, std::span<const TColumnName> names,
               TTable& table, std::vector<TDayIssue>& issues) {
    // Column starts at -1 for every known name; only header cells that match fill it.
    table.File = file;
    table.Column.assign(names.size(), -1);
    bool windows1252 = false;
    const std::string text = FileText(bytes, windows1252);
    if (windows1252) {
        TDayIssue w = At(file, 0, "", TIssueKind::Windows1252);
        w.Warning = true;
        issues.push_back(w);
    }
    // The separator that finds the most columns in the header; the first on equal counts.
    char sep = 0;
    // best starts at 0, so a separator that recognises no column is never chosen, and the strict >
    // keeps the earlier candidate on a tie.
    int32_t best = 0;
    TCsvRecord header;
    for (const char candidate : RunOrderSeparators) {
        TCsvRecord h;
        // FirstRecord fails only when the text holds no non-blank record at all, so no later
        // candidate could do better.
        if (!FirstRecord(text, candidate, h)) break;
        if (const int32_t n = Recognised(h, names); n > best) {
            best = n;
            sep = candidate;
            header = std::move(h);
        }
    }
    // No separator recognised a column. Reading with ';' only tells an empty file from one whose
    // first line names nothing known, which is shown up to its first line end.
    if (sep == 0) {
        TCsvRecord h;
        if (!FirstRecord(text, ';', h)) {
            issues.push_back(At(file, 0, "", TIssueKind::Empty));
            return false;
        }
        TDayIssue issue = At(file, h.Line, "", TIssueKind::NoColumns);
        const std::size_t end = text.find_first_of("\r\n", 0);
        issue.Value = Trimmed(std::string_view(text).substr(0, end));
        issues.push_back(issue);
        return false;
    }
    table.HeaderLine = header.Line;

    // Unknown headers are collected into one warning, joined with ", "; blank header cells are not
    // listed.
    std::string ignored;
    for (std::size_t i = 0; i < header.Fields.size(); ++i) {
        const std::string key = ColumnKey(header.Fields[i]);
        const auto known = std::find_if(names.begin(), names.end(),
                                        [&](const TColumnName& n) { return n.Key == key; });
        if (known == names.end()) {
            const std::string_view shown = Trimmed(header.Fields[i]);
            if (!shown.empty()) ignored += (ignored.empty() ? "" : ", ") + std::string(shown);
            continue;
        }
        int32_t& column = table.Column[static_cast<std::size_t>(known - names.begin())];
        // The first column of a name is kept and a later one is ignored; both are given counted
        // from 1, so "Piste" in columns 2 and 5 gives Number 2 and Other "5".
        if (column >= 0) {
            TDayIssue issue = At(file, header.Line, known->Shown, TIssueKind::DuplicateColumn);
            issue.Number = column + 1;
            issue.Other = std::to_string(i + 1);
            issues.push_back(issue);
            continue;
        }
        column = static_cast<int32_t>(i);
    }
    if (!ignored.empty()) {
        TDayIssue w = At(file, header.Line, "", TIssueKind::IgnoredColumns);
        w.Warning = true;
        w.Value = ignored;
        issues.push_back(w);
    }

    // A second pass from the start of the text with the chosen separator; records up to the
    // header's line are skipped, and those before it are blank by how the header was found.
    TCsvSplitter splitter(text, sep);
    TCsvRecord record;
    std::optional<TDayIssue> problem;
    bool pastHeader = false;
    while (splitter.Next(record, problem)) {
        // A record's problem is reported even for the header line. After an unclosed quote the
        // record is dropped and reading stops; other problems leave the record among the rows.
        if (problem) {
            TDayIssue issue = *problem;
            issue.File = file;
            issue.Line = record.Line;
            issues.push_back(issue);
            if (issue.Kind == TIssueKind::UnclosedQuote) break;
        }
        if (!pastHeader) {
            pastHeader = record.Line == header.Line;
            continue;
        }
        if (Blank(record)) continue;
        // Empty cells past the header's columns are what spreadsheets leave; text there is not.
        std::size_t used = record.Fields.size();
        // Only the count is trimmed; the row keeps all its fields. With a 5-column header, a
        // record of 7 fields whose last two are empty passes, while text in field 7 gives
        // ExtraFields with Number 7 and High 5.
        while (used > header.Fields.size() && Trimmed(record.Fields[used - 1]).empty())
            --used;
        if (used > header.Fields.size()) {
            TDayIssue issue = At(file, record.Line, "", TIssueKind::ExtraFields);
            issue.Number = static_cast<int64_t>(used);
            issue.High = static_cast<int64_t>(header.Fields.size());
            issues.push_back(issue);
        }
        table.Rows.push_back(record);
    }
    // True means the table could be read, not that it has no issues; the caller decides from the
    // issues.
    return true;
}

// Each required column that the header lacks, as an issue; false when one does.
bool RequireColumns(const TTable& table, std::span<const TColumnName> names,
                    const std::vector<int32_t>& required, std::vector<TDayIssue>& issues) {
    // Every missing column is reported, not only the first.
    bool ok = true;
    for (const int32_t c : required)
        if (!table.Has(c)) {
            issues.push_back(At(table.File, table.HeaderLine,
                                names[static_cast<std::size_t>(c)].Shown,
                                TIssueKind::MissingColumn));
            ok = false;
        }
    return ok;
}

// A name of a cell: not empty, at most MaxNameLen bytes.
bool CheckName(std::string_view text, const TTable& t, const TCsvRecord& r, std::string_view field,
               std::vector<TDayIssue>& issues) {
    // MaxNameLen counts UTF-8 bytes, not characters.
    if (text.empty()) {
        issues.push_back(At(t.File, r.Line, field, TIssueKind::EmptyText));
        return false;
    }
    if (text.size() > static_cast<std::size_t>(MaxNameLen)) {
        TDayIssue issue = At(t.File, r.Line, field, TIssueKind::TooLong);
        issue.Number = static_cast<int64_t>(text.size());
        issue.High = MaxNameLen;
        issues.push_back(issue);
        return false;
    }
    return true;
}

// A bib of the entries: decimal digits only, as spreadsheets write numbers, up to 2147483647.
bool CheckBib(std::string_view text, const TTable& t, const TCsvRecord& r, std::string_view field,
              int32_t& bib, std::vector<TDayIssue>& issues) {
    if (text.empty()) {
        issues.push_back(At(t.File, r.Line, field, TIssueKind::EmptyText));
        return false;
    }
    int64_t value = 0;
    // More than ten characters is refused before any sum, so value fits in 64 bits; after the
    // first non-digit ok stays false and value stops growing. "007" gives 7, while "2147483648",
    // "-3" and "12.0" give BadBib.
    bool ok = text.size() <= 10;
    for (const char ch : text) {
        ok = ok && ch >= '0' && ch <= '9';
        if (ok) value = value * 10 + (ch - '0');
    }
    if (!ok || value > std::numeric_limits<int32_t>::max()) {
        TDayIssue issue = At(t.File, r.Line, field, TIssueKind::BadBib);
        issue.Value = text;
        issues.push_back(issue);
        return false;
    }
    bib = static_cast<int32_t>(value);
    return true;
}

// One class of the classes file: its line, and how many lines of the entries name it, whether
// they could be read or not.
struct TClassLine {
    // Named counts every entries line that names the class, even one dropped for other reasons;
    // ImportDay uses it for NoEntries and BreakOutside.
    int64_t Line = 0;
    int32_t Named = 0;
};

// The participant a bib named first, to compare the later lines with.
struct TFirstSeen {
    // Kept for the first line of each bib so that later lines can be compared and the issue can
    // point back to it.
    int64_t Line = 0;
    std::string Name;
    std::string Family;
    std::string First;
};

// The classes of the classes file into day, their lines into lines; the names of classes past
// the limit of a day into over, so that their entries are not called unknown as well.
void ReadClasses(const TTable& t, TShowDay& day, std::vector<TClassLine>& lines,
                 std::set<std::string, std::less<>>& over, std::vector<TDayIssue>& issues) {
    // Only the first class over MaxDayClasses is reported; tooMany keeps the later ones quiet.
    bool tooMany = false;
    for (const TCsvRecord& r : t.Rows) {
        const std::string_view name = t.Cell(r, CClass);
        const std::string_view arena = t.Cell(r, CArena);
        bool ok = CheckName(name, t, r, "Épreuve", issues);
        // The arena is checked even when the class name failed, so both problems of a line are
        // reported.
        ok = CheckName(arena, t, r, "Piste", issues) && ok;
        TDayClass cls;
        cls.Name = name;
        cls.Arena = arena;
        const std::string_view start = t.Cell(r, CStart);
        // Time and interval problems are reported but do not clear ok, so the class is still added
        // and its entries can still be matched.
        if (!ParseClockTime(start, cls.FirstStart)) {
            TDayIssue issue = At(t.File, r.Line, "Début", TIssueKind::BadTime);
            issue.Value = start;
            issues.push_back(issue);
        }
        const std::string_view interval = t.Cell(r, CInterval);
        if (!ParseStartInterval(interval, cls.Interval)) {
            TDayIssue issue = At(t.File, r.Line, "Intervalle", TIssueKind::BadInterval);
            issue.Value = interval;
            issues.push_back(issue);
        }
        std::string_view breaks = t.Cell(r, CBreaks);
        // Breaks are words separated by spaces, tabs or commas; "3, 7" gives "3", an empty word
        // that is skipped, then "7".
        while (!breaks.empty()) {
            const std::size_t end = breaks.find_first_of(" \t,");
            const std::string_view word = breaks.substr(0, end);
            breaks = end == std::string_view::npos ? std::string_view() : breaks.substr(end + 1);
            if (word.empty()) continue;
            TStartBreak brk;
            if (!ParseStartBreak(word, brk)) {
                TDayIssue issue = At(t.File, r.Line, "Pauses", TIssueKind::BadBreak);
                issue.Value = word;
                issues.push_back(issue);
                continue;
            }
            const bool twice =
                std::any_of(cls.Breaks.begin(), cls.Breaks.end(),
                            [&](const TStartBreak& b) { return b.AfterLine == brk.AfterLine; });
            // A second break after the same line is reported and left out; the first one stays.
            if (twice) {
                TDayIssue issue = At(t.File, r.Line, "Pauses", TIssueKind::DuplicateBreak);
                issue.Number = brk.AfterLine;
                issues.push_back(issue);
                continue;
            }
            PutStartBreak(cls.Breaks, brk);
        }
        if (!ok) continue;
        // lines runs parallel to day.Classes, both pushed together below, so k also indexes the
        // first class's line.
        if (const int32_t k = FindClass(day, name); k >= 0) {
            TDayIssue issue = At(t.File, r.Line, "Épreuve", TIssueKind::DuplicateClass);
            issue.Value = name;
            issue.OtherLine = lines[static_cast<std::size_t>(k)].Line;
            issues.push_back(issue);
            continue;
        }
        if (static_cast<int32_t>(day.Classes.size()) >= MaxDayClasses) {
            if (!tooMany) {
                TDayIssue issue = At(t.File, r.Line, "Épreuve", TIssueKind::TooManyClasses);
                issue.High = MaxDayClasses;
                issues.push_back(issue);
            }
            tooMany = true;
            // Entries that name these classes are not also reported as unknown.
            over.emplace(name);
            continue;
        }
        // Each arena is listed once, in the order classes first name it.
        if (FindArena(day, arena) < 0) day.Arenas.emplace_back(arena);
        day.Classes.push_back(std::move(cls));
        lines.push_back({r.Line, 0});
    }
}

class TEntriesReader {
  public:
    // Pairs gets one map per class already in the day, so ReadClasses must have filled the day
    // first.
    TEntriesReader(const TTable& t, TShowDay& day, std::vector<TClassLine>& lines,
                   const std::set<std::string, std::less<>>& over, std::vector<TDayIssue>& issues)
        : T(t), Day(day), ClassLines(lines), Over(over), Issues(issues), Pairs(day.Classes.size()) {
    }

    void Read() {
        for (const TCsvRecord& r : T.Rows)
            Line(r);
    }

  private:
    void Line(const TCsvRecord& r);
    bool Person(const TCsvRecord& r, TRole role, int32_t bib, std::string_view field,
                std::string name, std::string family, std::string first);

    const TTable& T;
    TShowDay& Day;
    std::vector<TClassLine>& ClassLines;
    const std::set<std::string, std::less<>>& Over;
    std::vector<TDayIssue>& Issues;
    // Index 0 holds riders and 1 horses, as Person chooses by role.
    std::map<int32_t, TFirstSeen> Seen[2]; // riders, horses
    // Each unknown class name is reported once, on the first line that names it.
    std::set<std::string, std::less<>> UnknownClasses;
    // For each class, every rider and horse pair seen and the line it was first seen on.
    std::vector<std::map<std::pair<int32_t, int32_t>, int64_t>> Pairs; // per class
    // Counts lines that passed every check, across all classes, against MaxDayStarts.
    int32_t Starts = 0;
    bool TooManyStarts = false;
    // Classes already reported as full, so each is reported only once.
    std::set<int32_t> TooLarge;
};

// Whether the bib keeps the name it was first given; the first time, it takes it.
bool TEntriesReader::Person(const TCsvRecord& r, TRole role, int32_t bib, std::string_view field,
                            std::string name, std::string family, std::string first) {
    // The first line of a bib registers the person with its name and parts. A later line must give
    // the same name and the same two parts, or a TwoNames issue is added and false makes the
    // caller drop that line.
    auto& seen = Seen[role == TRole::Rider ? 0 : 1];
    const auto [it, fresh] = seen.try_emplace(bib, TFirstSeen{r.Line, name, family, first});
    if (fresh) {
        TPerson& p = Day.Registry.Put(role, bib, name);
        p.FamilyName = std::move(family);
        p.FirstName = std::move(first);
        return true;
    }
    const TFirstSeen& before = it->second;
    if (before.Name == name && before.Family == family && before.First == first) return true;
    // Under one name shown, the parts that differ are shown too.
    const bool partsDiffer = before.Name == name;
    const auto describe = [&](const std::string& n, const std::string& f, const std::string& g) {
        return partsDiffer ? n + " (" + g + " / " + f + ")" : n;
    };
    TDayIssue issue = At(T.File, r.Line, field, TIssueKind::TwoNames);
    issue.Role = role;
    issue.Number = bib;
    issue.Value = describe(name, family, first);
    issue.Other = describe(before.Name, before.Family, before.First);
    issue.OtherLine = before.Line;
    Issues.push_back(issue);
    return false;
}

// Named is counted once the class is found, before any other check on the line.
void TEntriesReader::Line(const TCsvRecord& r) {
    const std::string_view className = T.Cell(r, EClass);
    bool ok = CheckName(className, T, r, "Épreuve", Issues);
    const int32_t k = ok ? FindClass(Day, className) : -1;
    if (k >= 0) ++ClassLines[static_cast<std::size_t>(k)].Named;
    if (ok && k < 0) {
        // Names over the class limit are already reported in the classes file, and every other
        // unknown name is reported only once.
        if (!Over.contains(className) && UnknownClasses.insert(std::string(className)).second) {
            TDayIssue issue = At(T.File, r.Line, "Épreuve", TIssueKind::UnknownClass);
            issue.Value = className;
            Issues.push_back(issue);
        }
        ok = false;
    }

    TEntry e;
    // Both bibs are checked before either result is used, so one line can report both.
    const bool riderBib = CheckBib(T.Cell(r, ERiderBib), T, r, "Dossard cavalier", e.Rider, Issues);
    const bool horseBib = CheckBib(T.Cell(r, EHorseBib), T, r, "Dossard cheval", e.Horse, Issues);

    // The rider's name: the column Cavalier, or "Prénom Nom" from the two parts.
    std::string family(T.Cell(r, EFamily));
    std::string first(T.Cell(r, EFirst));
    std::string name;
    std::string_view nameField = "Cavalier";
    // Cavalier wins when present, yet Nom and Prénom are still stored as the parts. Otherwise the
    // name is "Prénom Nom", or the one part that is not empty; for example Léa and Morel give "Léa
    // Morel".
    if (T.Has(ERider)) {
        name = T.Cell(r, ERider);
    } else {
        nameField = "Nom";
        name = first.empty() ? family : family.empty() ? first : first + " " + family;
    }
    const bool riderNamed = CheckName(name, T, r, nameField, Issues);
    const std::string horse(T.Cell(r, EHorse));
    const bool horseNamed = CheckName(horse, T, r, "Cheval", Issues);
    // A bib's names are compared whenever both could be read.
    bool same = true;
    // Names are compared even when the class is unknown, so a bib keeps one name across every
    // line. The horse call comes before && so it runs even when the rider's failed.
    if (riderBib && riderNamed)
        same = Person(r, TRole::Rider, e.Rider, nameField, name, family, first);
    if (horseBib && horseNamed)
        same = Person(r, TRole::Horse, e.Horse, "Cheval", horse, "", "") && same;
    // A line with any failure adds no entry.
    if (!ok || !riderBib || !horseBib || !riderNamed || !horseNamed || !same) return;

    // Starts grows only for lines that reached this point; lines past MaxDayStarts are dropped,
    // and only the first is reported.
    if (++Starts > MaxDayStarts) {
        if (!TooManyStarts) {
            TDayIssue issue = At(T.File, r.Line, "", TIssueKind::TooManyStarts);
            issue.High = MaxDayStarts;
            Issues.push_back(issue);
        }
        TooManyStarts = true;
        return;
    }
    TDayClass& cls = Day.Classes[static_cast<std::size_t>(k)];
    // Starts has already counted this line when a class holds MaxPass entries and drops it.
    if (static_cast<int32_t>(cls.Entries.size()) >= MaxPass) {
        if (TooLarge.insert(k).second) {
            TDayIssue issue = At(T.File, r.Line, "Épreuve", TIssueKind::ClassTooLarge);
            issue.Value = cls.Name;
            issue.High = MaxPass;
            Issues.push_back(issue);
        }
        return;
    }
    const auto [pair, fresh] =
        Pairs[static_cast<std::size_t>(k)].try_emplace({e.Rider, e.Horse}, r.Line);
    // The same pair twice in a class is only a warning pointing to the first line; the entry is
    // still added.
    if (!fresh) {
        TDayIssue w = At(T.File, r.Line, "", TIssueKind::SameEntryTwice);
        w.Warning = true;
        w.Number = e.Rider;
        w.Low = e.Horse;
        w.OtherLine = pair->second;
        Issues.push_back(w);
    }
    cls.Entries.push_back(e);
}

} // namespace

TDayImport ImportDay(std::string_view entriesFile, std::string_view entries,
                     std::string_view classesFile, std::string_view classes,
                     const TDayRules& rules) {
    TDayImport out;
    std::vector<TDayIssue>& issues = out.Issues;
    TTable entryTable;
    TTable classTable;
    // Both tables are read even when one fails, so the issues of both files are shown together.
    bool entriesRead = ReadTable(entriesFile, entries, EntryColumns, entryTable, issues);
    bool classesRead = ReadTable(classesFile, classes, ClassColumns, classTable, issues);
    if (entriesRead) {
        entriesRead = RequireColumns(entryTable, EntryColumns,
                                     {EClass, ERiderBib, EHorseBib, EHorse}, issues);
        // The rider's name: Cavalier, or both its parts.
        if (!entryTable.Has(ERider)) {
            std::vector<int32_t> parts = {EFamily, EFirst};
            if (!entryTable.Has(EFamily) && !entryTable.Has(EFirst)) parts = {ERider};
            entriesRead = RequireColumns(entryTable, EntryColumns, parts, issues) && entriesRead;
        }
    }
    if (classesRead)
        classesRead =
            RequireColumns(classTable, ClassColumns, {CClass, CArena, CStart, CInterval}, issues);

    TShowDay day;
    day.Rules = rules;
    std::vector<TClassLine> lines;
    std::set<std::string, std::less<>> over;
    // Entries need both tables, since each line must find its class.
    if (classesRead) ReadClasses(classTable, day, lines, over, issues);
    if (entriesRead && classesRead) {
        TEntriesReader(entryTable, day, lines, over, issues).Read();
        for (std::size_t k = 0; k < day.Classes.size(); ++k) {
            const TDayClass& cls = day.Classes[k];
            const int32_t named = lines[k].Named;
            // Only classes that no line names are reported here; a class named only by lines that
            // failed is not.
            if (named == 0) {
                TDayIssue issue = At(classesFile, lines[k].Line, "Épreuve", TIssueKind::NoEntries);
                issue.Value = cls.Name;
                issues.push_back(issue);
                continue;
            }
            // A break stands between two starts of the class, as the entries give it.
            for (const TStartBreak& b : cls.Breaks)
                if (b.AfterLine >= named) {
                    TDayIssue issue =
                        At(classesFile, lines[k].Line, "Pauses", TIssueKind::BreakOutside);
                    issue.Number = b.AfterLine;
                    issue.High = named;
                    issues.push_back(issue);
                }
        }
    }
    // The entries' issues first, each file's by line; the warnings of a reading keep their
    // place among them.
    std::stable_sort(issues.begin(), issues.end(), [&](const TDayIssue& a, const TDayIssue& b) {
        // Files are told apart by the names given, so all issues that name the entries file sort
        // first; stable_sort keeps the reading order within a line.
        const bool ea = a.File == entriesFile;
        const bool eb = b.File == entriesFile;
        if (ea != eb) return ea;
        return a.Line < b.Line;
    });
    // A day is given only when no issue blocks it and both tables were readable.
    if (out.Ok() && entriesRead && classesRead) out.Day = std::move(day);
    return out;
}

TDayImport ImportDayFiles(const std::string& entriesPath, const std::string& classesPath,
                          const TDayRules& rules) {
    std::string entries;
    std::string classes;
    TDayImport out;
    TDayIssue issue;
    // Both files are read before returning, so a failure of each is reported.
    if (!ReadDayFileBytes(entriesPath, entries, issue)) out.Issues.push_back(issue);
    if (!ReadDayFileBytes(classesPath, classes, issue)) out.Issues.push_back(issue);
    if (!out.Issues.empty()) return out;
    return ImportDay(entriesPath, entries, classesPath, classes, rules);
}

TDayImport ImportRunOrder(const std::string& path, char sep, int32_t deep,
                          const TStartListSettings& s, std::string_view className,
                          TReadStats* stats) {
    TDayImport out;
    // The competition lives on the heap for this call only; separator and depth are set before the
    // load reads the file.
    auto c = std::make_unique<TCompetition>();
    c->Sep = sep;
    c->SetDeep(deep);
    const TFileResult r = LoadRunOrder(path, *c, stats);
    if (!r.Ok) {
        TDayIssue issue =
            At(path, 0, "", r.StartList ? TIssueKind::StartListFile : TIssueKind::System);
        // LoadRunOrder names the file first: keep the system's part alone.
        issue.Value = r.Error.starts_with(path + ": ") ? r.Error.substr(path.size() + 2) : r.Error;
        out.Issues.push_back(issue);
        return out;
    }
    // On success no issue is added, and the day holds the one class named className.
    out.Day = OneClassDay(*c, s, className);
    return out;
}
