/*
 * Reads and writes the day file, a JSON document holding a show day's arenas, rules, riders,
 * horses, classes, requests and postings. Loading runs ReadDayFileBytes, then ParseDayFile.
 * ParseDayFile checks blanks, UTF-8 and the opening brace, and parses with TDuplicateWatch
 * listening for repeated members. TDayReader then builds the model member by member in a fixed
 * order and stops at the first problem with a TDayIssue naming its path. Saving runs DayJson and
 * Layout into text, parses that text back and compares it with the day before SaveBytes replaces
 * anything. Members the reader does not know are kept as JSON text and written back after the
 * known ones.
 */
#include "csv/day_file.h"

#include "engine/schedule/startlist_texts.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <limits>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Objects keep their members in the order written, so that a save follows the file's order.
using TJson = nlohmann::ordered_json;

// Every member of each level of the file, in the order a save writes them.
constexpr std::array<std::string_view, 11> DayMembers = {
    "version", "date",   "title",   "arenas",   "rules",    "riders",
    "horses",  "classes", "requests", "draw_seed", "posted"};
// The members of "rules"; any other is kept in the rules' extras.
constexpr std::array<std::string_view, 9> RuleMembers = {
    "rider_gap_unit",       "rider_gap_minutes", "rider_gap_starts",
    "horse_gap_unit",       "horse_gap_minutes", "horse_gap_starts",
    "arena_change_minutes", "max_rider_starts",  "max_horse_starts"};
// A rider's or horse's members; family_name and first_name are optional and are written only when
// non-empty.
constexpr std::array<std::string_view, 4> PersonMembers = {"bib", "name", "family_name",
                                                           "first_name"};
// A class's members, shared by the day's classes and by the classes of a posting, which writes
// only some of them.
constexpr std::array<std::string_view, 11> ClassMembers = {
    "name",  "arena", "first_start", "interval", "breaks",   "depth",
    "title", "details", "starts",    "drawn",    "withdrawn"};
// A posting's members; its classes are checked against ClassMembers.
constexpr std::array<std::string_view, 3> PostedMembers = {"version", "time", "classes"};
// A withdrawn pair's members; any other member makes the file refused, since Withdrawn gives
// Extras no place to keep it.
constexpr std::array<std::string_view, 2> WithdrawnMembers = {"rider", "horse"};
// A request's members: other and minutes go with apart and together, time with not_before and
// not_after.
constexpr std::array<std::string_view, 5> RequestMembers = {"kind", "rider", "other", "time",
                                                            "minutes"};
// Used by Request to find a kind by its name and by DayJson to find the name of a kind.
constexpr std::array<std::pair<std::string_view, TRequestKind>, 4> RequestKinds = {
    {{"not_before", TRequestKind::NotBefore},
     {"not_after", TRequestKind::NotAfter},
     {"apart", TRequestKind::Apart},
     {"together", TRequestKind::Together}}};
// A start's members; no others are accepted, as Entries gives Extras no place to keep them.
constexpr std::array<std::string_view, 3> StartMembers = {"rider", "horse", "pinned"};

// A list or an object of plain values whose one-line form is at most this long is written on
// one line: a start, a rider, the arenas.
constexpr std::size_t OneLineWidth = 100;

// Joins an object's path and a member name with a dot; at the root the name stands alone, so ""
// and "rules" give "rules", and "rules" and "max_rider_starts" give "rules.max_rider_starts".
std::string MemberPath(std::string_view path, std::string_view key) {
    return path.empty() ? std::string(key) : std::string(path) + "." + std::string(key);
}

// Appends an index in brackets: "classes" and 2 give "classes[2]".
std::string ElementPath(std::string_view path, std::size_t i) {
    return std::string(path) + "[" + std::to_string(i) + "]";
}

// Compact one-line JSON text. Invalid UTF-8 in a string is replaced rather than thrown on, so such
// a name comes out altered, which SaveDayFile's reading back then finds.
std::string Dump(const TJson& v) {
    return v.dump(-1, ' ', false, TJson::error_handler_t::replace);
}

// The line (from 1) and the column (in characters, from 1) of a byte of the file.
void LineAndColumn(std::string_view bytes, std::size_t at, int64_t& line, int64_t& column) {
    // An offset past the end is clamped, so the position just after the last byte can be asked
    // for.
    at = std::min(at, bytes.size());
    line = 1;
    std::size_t start = 0;
    // A line ends at \n or at a \r not followed by \n, so \r\n counts once, at its \n.
    for (std::size_t i = 0; i < at; ++i)
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
            ++line;
            start = i + 1;
        }
    column = 1;
    // Counts only bytes that are not UTF-8 continuation bytes (10xxxxxx), so each character counts
    // once: in "éx" (C3 A9 78) the x at offset 2 is in column 2.
    for (std::size_t i = start; i < at; ++i)
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) ++column;
}

// The four blank characters JSON allows between tokens.
bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

// The duplicate members of an object, which a JSON reading would otherwise resolve in silence by
// keeping the last: found while the document is parsed, with the path of the first.
class TDuplicateWatch {
  public:
    // Called by the parser for every event; returning true keeps every value, so the parsed
    // document is the same as without the watch. Only the first duplicate is recorded.
    bool operator()(int /*depth*/, TJson::parse_event_t event, TJson& parsed) {
        using E = TJson::parse_event_t;
        switch (event) {
        case E::object_start:
        case E::array_start:
            // A new frame per object or list; each object remembers only its own keys, so the same
            // key in two different objects is no duplicate.
            Frames.push_back({event == E::array_start, 0, {}, {}});
            break;
        case E::key:
            if (!Frames.empty()) {
                TFrame& top = Frames.back();
                // At a key event the parsed value is the key's string; it is kept as the current
                // member so that the path of a nested value can name it.
                top.Key = parsed.get<std::string>();
                if (!top.Keys.insert(top.Key).second && !Found) {
                    Found = true;
                    Path = CurrentPath();
                    Key = top.Key;
                }
            }
            break;
        // The frame closes, and the whole container then counts as one value of its parent.
        case E::object_end:
        case E::array_end:
            if (!Frames.empty()) Frames.pop_back();
            Ended();
            break;
        case E::value:
            Ended();
            break;
        }
        return true;
    }

    bool Found = false;
    std::string Path; // of the object holding the first duplicate
    std::string Key;

  private:
    // One open object or list: Index is the position of the element now being read in a list, Key
    // the member now being read in an object, and Keys every key seen so far in the object.
    struct TFrame {
        bool Array = false;
        std::size_t Index = 0;
        std::string Key;
        std::set<std::string> Keys;
    };

    // A value ends: the next one of an array is the next element.
    void Ended() {
        if (!Frames.empty() && Frames.back().Array) ++Frames.back().Index;
    }

    // The path of the innermost open object: each enclosing frame adds the index or key under
    // which the next frame sits, and the innermost frame is left out. A duplicate inside the
    // second class gives "classes[1]".
    [[nodiscard]] std::string CurrentPath() const {
        std::string path;
        for (std::size_t f = 0; f + 1 < Frames.size(); ++f)
            path = Frames[f].Array ? ElementPath(path, Frames[f].Index)
                                   : MemberPath(path, Frames[f].Key);
        return path;
    }

    std::vector<TFrame> Frames;
};

// Reads the model out of a parsed document, member by member, stopping at the first problem.
class TDayReader {
  public:
    // The file name is copied into every issue.
    explicit TDayReader(std::string_view file) : File(file) {}

    // Fills day from root; on false, Issue tells the first problem and day may hold whatever was
    // read before it.
    bool Read(const TJson& root, TShowDay& day);

    // Set by each Fail; meaningful only after a false return.
    TDayIssue Issue;

  private:
    // Starts a fresh issue so that no number or value of an earlier failure carries over; returns
    // false so that checks chain with ||.
    bool Fail(std::string path, TIssueKind kind) {
        Issue = {};
        Issue.File = File;
        Issue.Field = std::move(path);
        Issue.Kind = kind;
        return false;
    }
    // The same, with the offending text, such as an unknown arena's name.
    bool Fail(std::string path, TIssueKind kind, std::string value) {
        Fail(std::move(path), kind);
        Issue.Value = std::move(value);
        return false;
    }

    // The member named key, or null when it is absent.
    const TJson* Find(const TJson& obj, std::string_view key) {
        const auto at = obj.find(std::string(key));
        return at == obj.end() ? nullptr : &*at;
    }
    // True for an object; otherwise it records NotAnObject at path.
    bool Object(const TJson& v, const std::string& path) {
        return v.is_object() || Fail(path, TIssueKind::NotAnObject);
    }
    // A list member: absent reads as empty.
    bool List(const TJson& obj, const std::string& path, std::string_view key, const TJson*& out) {
        out = Find(obj, key);
        // On success out is either null (absent) or the array, which is why callers test out !=
        // nullptr in their loop conditions.
        return out == nullptr || out->is_array() ||
               Fail(MemberPath(path, key), TIssueKind::NotAnArray);
    }
    bool Integer(const TJson& obj, const std::string& path, std::string_view key, bool required,
                 int64_t lo, int64_t hi, int32_t& out);
    bool Text(const TJson& obj, const std::string& path, std::string_view key, bool required,
              std::size_t maxBytes, std::string& out);
    bool Bool(const TJson& obj, const std::string& path, std::string_view key, bool& out);
    bool Bib(const TJson& obj, const std::string& path, std::string_view key, int32_t& out);
    template <std::size_t N>
    bool Extras(const TJson& obj, const std::string& path,
                const std::array<std::string_view, N>& known, TExtraKeys* out);
    bool Persons(const TJson& root, TRole role, TRegistry& registry);
    bool Rules(const TJson& root, TDayRules& rules);
    bool Gap(const TJson& obj, const std::string& path, TRole role, TGapMinimum& gap);
    bool Class(const TJson& v, const std::string& path, const TShowDay& day, int32_t& starts,
               TDayClass& cls);
    bool Entries(const TJson& v, const std::string& path, std::string_view key, const TShowDay& day,
                 int32_t* starts, const TDayClass& cls, std::vector<TEntry>& out);
    bool Request(const TJson& v, const std::string& path, const TShowDay& day, TRequest& r);
    bool Withdrawn(const TJson& v, const std::string& path, TDayClass& cls);
    bool Posted(const TJson& root, TShowDay& day);

    std::string File;
};

// Reads a required or optional integer within [lo, hi] into out; an optional member that is absent
// leaves out as it was. Floats and strings are NotAnInteger, and a value out of range is recorded
// together with both bounds.
bool TDayReader::Integer(const TJson& obj, const std::string& path, std::string_view key,
                         bool required, int64_t lo, int64_t hi, int32_t& out) {
    const TJson* v = Find(obj, key);
    const std::string at = MemberPath(path, key);
    if (v == nullptr) return !required || Fail(at, TIssueKind::Missing);
    if (!v->is_number_integer()) return Fail(at, TIssueKind::NotAnInteger);
    // An unsigned value above the largest int64 stays at that largest value, past any hi used
    // here, so it reports OutOfRange instead of wrapping: 18446744073709551615 is reported as
    // 9223372036854775807.
    int64_t value = std::numeric_limits<int64_t>::max();
    if (v->is_number_unsigned()) {
        if (v->get<uint64_t>() <= static_cast<uint64_t>(value)) value = v->get<int64_t>();
    } else {
        value = v->get<int64_t>();
    }
    if (value < lo || value > hi) {
        Fail(at, TIssueKind::OutOfRange);
        Issue.Number = value;
        Issue.Low = lo;
        Issue.High = hi;
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

// Reads a string of at most maxBytes bytes, not characters; std::string::npos means no limit. An
// optional member that is absent leaves out as it was.
bool TDayReader::Text(const TJson& obj, const std::string& path, std::string_view key,
                      bool required, std::size_t maxBytes, std::string& out) {
    const TJson* v = Find(obj, key);
    const std::string at = MemberPath(path, key);
    if (v == nullptr) return !required || Fail(at, TIssueKind::Missing);
    if (!v->is_string()) return Fail(at, TIssueKind::NotAString);
    const auto& text = v->get_ref<const std::string&>();
    if (text.size() > maxBytes) {
        Fail(at, TIssueKind::TooLong);
        Issue.Number = static_cast<int64_t>(text.size());
        Issue.High = static_cast<int64_t>(maxBytes);
        return false;
    }
    out = text;
    return true;
}

// An absent member leaves out as it was; only true and false are accepted.
bool TDayReader::Bool(const TJson& obj, const std::string& path, std::string_view key, bool& out) {
    const TJson* v = Find(obj, key);
    if (v == nullptr) return true;
    if (!v->is_boolean()) return Fail(MemberPath(path, key), TIssueKind::NotABool);
    out = v->get<bool>();
    return true;
}

// Any 32-bit number but -1, which stands for none, as in the running-order file.
bool TDayReader::Bib(const TJson& obj, const std::string& path, std::string_view key,
                     int32_t& out) {
    int32_t bib = 0;
    // Always required: every start, person, withdrawn pair and request must name its bibs.
    if (!Integer(obj, path, key, true, std::numeric_limits<int32_t>::min(),
                 std::numeric_limits<int32_t>::max(), bib))
        return false;
    if (bib == -1) return Fail(MemberPath(path, key), TIssueKind::BadBib, "-1");
    out = bib;
    return true;
}

// Checks the members not in known. With out, each is kept as its key and compact JSON text, in the
// object's order. Without out, the first such member fails as UnknownMember with its name.
template <std::size_t N>
bool TDayReader::Extras(const TJson& obj, const std::string& path,
                        const std::array<std::string_view, N>& known, TExtraKeys* out) {
    for (const auto& [key, value] : obj.items()) {
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        if (out == nullptr) return Fail(path, TIssueKind::UnknownMember, key);
        out->emplace_back(key, Dump(value));
    }
    return true;
}

// Reads the riders or the horses into the registry's table for that role, which is cleared first,
// so an absent list leaves it empty.
bool TDayReader::Persons(const TJson& root, TRole role, TRegistry& registry) {
    const std::string_view key = role == TRole::Rider ? "riders" : "horses";
    const TJson* list = nullptr;
    if (!List(root, "", key, list)) return false;
    auto& table = registry.Of(role);
    table.clear();
    if (list == nullptr) return true;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const TJson& v = (*list)[i];
        const std::string path = ElementPath(key, i);
        TPerson p;
        if (!Object(v, path) || !Bib(v, path, "bib", p.Num) ||
            !Text(v, path, "name", true, MaxNameLen, p.Name) ||
            !Text(v, path, "family_name", false, MaxNameLen, p.FamilyName) ||
            !Text(v, path, "first_name", false, MaxNameLen, p.FirstName) ||
            !Extras(v, path, PersonMembers, &p.Extra))
            return false;
        table.push_back(std::move(p));
    }
    // Sorts indexes rather than persons so that a duplicate can be reported at its place in the
    // file; the sort is stable, so equal bibs stay in file order.
    std::vector<std::size_t> order(table.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return table[a].Num < table[b].Num; });
    for (std::size_t i = 1; i < order.size(); ++i)
        if (table[order[i]].Num == table[order[i - 1]].Num) {
            // Names the later of the two in the file: bibs 7, 3, 7 give order 1, 0, 2, and the
            // duplicate is reported at riders[2].bib.
            Fail(MemberPath(ElementPath(key, std::max(order[i], order[i - 1])), "bib"),
                 TIssueKind::DuplicateBib);
            Issue.Role = role;
            Issue.Number = table[order[i]].Num;
            return false;
        }
    // The table ends up sorted by bib whatever the file's order, so a save writes persons by bib.
    std::vector<TPerson> sorted;
    sorted.reserve(table.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(table[i]));
    table = std::move(sorted);
    return true;
}

// Reads one role's gap rule. The unit defaults to minutes, and both the minutes and the starts are
// read whatever the unit, so the one not in use is kept too.
bool TDayReader::Gap(const TJson& obj, const std::string& path, TRole role, TGapMinimum& gap) {
    const std::string prefix = role == TRole::Rider ? "rider_gap_" : "horse_gap_";
    std::string unit = "minutes";
    if (!Text(obj, path, prefix + "unit", false, MaxNameLen, unit)) return false;
    if (unit != "minutes" && unit != "starts")
        return Fail(MemberPath(path, prefix + "unit"), TIssueKind::BadUnit, unit);
    gap.Unit = unit == "starts" ? TGapUnit::Starts : TGapUnit::Minutes;
    return Integer(obj, path, prefix + "minutes", false, 0, MaxGapMinutes, gap.Minutes) &&
           Integer(obj, path, prefix + "starts", false, 0, MaxGapStarts, gap.Starts);
}

bool TDayReader::Rules(const TJson& root, TDayRules& rules) {
    // Reset first, so an absent rules object, or any absent member in it, leaves the defaults of
    // TDayRules.
    rules = {};
    const TJson* v = Find(root, "rules");
    if (v == nullptr) return true;
    const std::string path = "rules";
    if (!Object(*v, path) || !Gap(*v, path, TRole::Rider, rules.Rider) ||
        !Gap(*v, path, TRole::Horse, rules.Horse))
        return false;
    // A null arena_change_minutes is accepted and leaves the reset value; DayJson writes null for
    // SameAsRiders.
    if (const TJson* a = Find(*v, "arena_change_minutes");
        a != nullptr && !a->is_null() &&
        !Integer(*v, path, "arena_change_minutes", false, 0, MaxGapMinutes,
                 rules.ArenaChangeMinutes))
        return false;
    return Integer(*v, path, "max_rider_starts", false, 0, MaxDayStarts, rules.MaxRiderStarts) &&
           Integer(*v, path, "max_horse_starts", false, 0, MaxDayStarts, rules.MaxHorseStarts) &&
           Extras(*v, path, RuleMembers, &rules.Extra);
}

bool TDayReader::Class(const TJson& v, const std::string& path, const TShowDay& day,
                       int32_t& starts, TDayClass& cls) {
    // Name and arena are required; the arena must already be among the day's arenas, which is why
    // Read reads arenas before classes.
    if (!Object(v, path) || !Text(v, path, "name", true, MaxNameLen, cls.Name) ||
        !Text(v, path, "arena", true, MaxNameLen, cls.Arena))
        return false;
    if (cls.Name.empty()) return Fail(MemberPath(path, "name"), TIssueKind::EmptyText);
    // Class names are unique within the day given: the day's own classes, or one posting's classes
    // when called from Posted.
    if (FindClass(day, cls.Name) >= 0)
        return Fail(MemberPath(path, "name"), TIssueKind::DuplicateClass, cls.Name);
    if (FindArena(day, cls.Arena) < 0)
        return Fail(MemberPath(path, "arena"), TIssueKind::UnknownArena, cls.Arena);

    std::string text;
    // first_start and interval are optional; when present they must parse, and when absent the
    // class keeps its own values.
    if (!Text(v, path, "first_start", false, MaxNameLen, text)) return false;
    if (Find(v, "first_start") != nullptr && !ParseClockTime(text, cls.FirstStart))
        return Fail(MemberPath(path, "first_start"), TIssueKind::BadTime, text);
    text.clear();
    if (!Text(v, path, "interval", false, MaxNameLen, text)) return false;
    if (Find(v, "interval") != nullptr && !ParseStartInterval(text, cls.Interval))
        return Fail(MemberPath(path, "interval"), TIssueKind::BadInterval, text);

    const TJson* breaks = nullptr;
    if (!List(v, path, "breaks", breaks)) return false;
    // Each break must be a string that ParseStartBreak accepts, and no two breaks may follow the
    // same line.
    for (std::size_t i = 0; breaks != nullptr && i < breaks->size(); ++i) {
        const std::string at = ElementPath(MemberPath(path, "breaks"), i);
        const TJson& b = (*breaks)[i];
        if (!b.is_string()) return Fail(at, TIssueKind::NotAString);
        TStartBreak brk;
        if (!ParseStartBreak(b.get_ref<const std::string&>(), brk))
            return Fail(at, TIssueKind::BadBreak, b.get<std::string>());
        for (const TStartBreak& other : cls.Breaks)
            if (other.AfterLine == brk.AfterLine) {
                Fail(at, TIssueKind::DuplicateBreak);
                Issue.Number = brk.AfterLine;
                return false;
            }
        cls.Breaks.push_back(brk);
    }
    // Kept in the order of the line they follow, whatever the file's order.
    std::sort(cls.Breaks.begin(), cls.Breaks.end(),
              [](const TStartBreak& a, const TStartBreak& b) { return a.AfterLine < b.AfterLine; });

    // depth must lie in MinDeep..MaxDeep; title and details have no length limit.
    if (!Integer(v, path, "depth", false, MinDeep, MaxDeep, cls.Deep) ||
        !Text(v, path, "title", false, std::string::npos, cls.Title) ||
        !Text(v, path, "details", false, std::string::npos, cls.Details))
        return false;

    // The starts count toward the day's total through starts, and drawn does not. Withdrawn comes
    // after the starts because it flags entries already read.
    if (!Entries(v, path, "starts", day, &starts, cls, cls.Entries) ||
        !Entries(v, path, "drawn", day, nullptr, cls, cls.Drawn) || !Withdrawn(v, path, cls))
        return false;
    // A class holds at most MaxPass entries, hence at most as many riders and horses.
    static_assert(MaxJk >= MaxPass && MaxCv >= MaxPass);
    return Extras(v, path, ClassMembers, &cls.Extra);
}

// Reads a list of starts, each an object with rider and horse bibs and an optional pinned flag,
// and refuses more than MaxPass. The bibs must be in the registry, so persons are read before
// classes.
bool TDayReader::Entries(const TJson& v, const std::string& path, std::string_view key,
                         const TShowDay& day, int32_t* starts, const TDayClass& cls,
                         std::vector<TEntry>& out) {
    const TJson* list = nullptr;
    if (!List(v, path, key, list)) return false;
    const std::string startsPath = MemberPath(path, key);
    for (std::size_t i = 0; list != nullptr && i < list->size(); ++i) {
        const std::string at = ElementPath(startsPath, i);
        // Checked before the element is read: element MaxPass, the first one too many, fails, and
        // the issue points at the whole list.
        if (static_cast<int32_t>(i) >= MaxPass) {
            Fail(startsPath, TIssueKind::ClassTooLarge, cls.Name);
            Issue.High = MaxPass;
            return false;
        }
        // The count is shared by every class it is passed for. The check follows the increment, so
        // the start that would be number MaxDayStarts + 1 fails.
        if (starts != nullptr && ++*starts > MaxDayStarts) {
            Fail(at, TIssueKind::TooManyStarts);
            Issue.High = MaxDayStarts;
            return false;
        }
        const TJson& s = (*list)[i];
        TEntry e;
        if (!Object(s, at) || !Bib(s, at, "rider", e.Rider) || !Bib(s, at, "horse", e.Horse) ||
            !Bool(s, at, "pinned", e.Pinned) || !Extras(s, at, StartMembers, nullptr))
            return false;
        // The rider's bib is looked up among riders and the horse's among horses; the first
        // unknown one is reported with its role.
        for (const TRole role : {TRole::Rider, TRole::Horse}) {
            const int32_t bib = role == TRole::Rider ? e.Rider : e.Horse;
            if (day.Registry.Find(role, bib) == nullptr) {
                Fail(MemberPath(at, role == TRole::Rider ? "rider" : "horse"),
                     TIssueKind::UnknownBib);
                Issue.Role = role;
                Issue.Number = bib;
                return false;
            }
        }
        out.push_back(e);
    }
    return true;
}

// The withdrawn starts of a class, by rider and horse: each flags the first start of that pair
// not flagged yet. A pair that no start has any more (a program that does not know withdrawals
// removed it) flags nothing.
bool TDayReader::Withdrawn(const TJson& v, const std::string& path, TDayClass& cls) {
    const TJson* list = nullptr;
    if (!List(v, path, "withdrawn", list)) return false;
    const std::string listPath = MemberPath(path, "withdrawn");
    for (std::size_t i = 0; list != nullptr && i < list->size(); ++i) {
        const std::string at = ElementPath(listPath, i);
        const TJson& w = (*list)[i];
        int32_t rider = 0;
        int32_t horse = 0;
        // The same checks as a start, but with no pinned member and no other member.
        if (!Object(w, at) || !Bib(w, at, "rider", rider) || !Bib(w, at, "horse", horse) ||
            !Extras(w, at, WithdrawnMembers, nullptr))
            return false;
        // Each element flags at most one entry, so listing the same pair twice flags two starts of
        // that pair.
        for (TEntry& e : cls.Entries)
            if (!e.Withdrawn && e.Rider == rider && e.Horse == horse) {
                e.Withdrawn = true;
                break;
            }
    }
    return true;
}

// The postings of the day, each class read as a class of the day (its arena one of the day's,
// its bibs in the registry).
bool TDayReader::Posted(const TJson& root, TShowDay& day) {
    const TJson* list = nullptr;
    if (!List(root, "", "posted", list)) return false;
    // Each posting's version is a number from 1 up and its time a clock time; both are required.
    for (std::size_t q = 0; list != nullptr && q < list->size(); ++q) {
        const std::string path = ElementPath("posted", q);
        const TJson& v = (*list)[q];
        TPostedVersion posted;
        std::string time;
        if (!Object(v, path) ||
            !Integer(v, path, "version", true, 1, std::numeric_limits<int32_t>::max(),
                     posted.Number) ||
            !Text(v, path, "time", true, MaxNameLen, time))
            return false;
        if (!ParseClockTime(time, posted.Time))
            return Fail(MemberPath(path, "time"), TIssueKind::BadTime, time);
        const TJson* classes = nullptr;
        if (!List(v, path, "classes", classes)) return false;
        // The classes of one posting are names of one day: the day's arenas and registry.
        TShowDay scratch;
        scratch.Arenas = day.Arenas;
        scratch.Registry = day.Registry;
        // The start count runs across the classes of one posting and starts again at zero for the
        // next one.
        int32_t starts = 0;
        for (std::size_t k = 0; classes != nullptr && k < classes->size(); ++k) {
            const std::string at = ElementPath(MemberPath(path, "classes"), k);
            // At most MaxDayClasses per posting, as for the day.
            if (static_cast<int32_t>(k) >= MaxDayClasses) {
                Fail(at, TIssueKind::TooManyClasses);
                Issue.High = MaxDayClasses;
                return false;
            }
            TDayClass cls;
            if (!Class((*classes)[k], at, scratch, starts, cls)) return false;
            scratch.Classes.push_back(std::move(cls));
        }
        // Only the classes are kept from the scratch day.
        posted.Classes = std::move(scratch.Classes);
        if (!Extras(v, path, PostedMembers, &posted.Extra)) return false;
        day.Posted.push_back(std::move(posted));
    }
    return true;
}

// A request needs a known kind and a rider. Apart and together also need another rider and a
// number of minutes, while not_before and not_after need a clock time. A time on an apart request,
// or minutes on a not_before one, is neither read nor kept, since RequestMembers lists all five.
bool TDayReader::Request(const TJson& v, const std::string& path, const TShowDay& day,
                         TRequest& r) {
    std::string kind;
    if (!Object(v, path) || !Text(v, path, "kind", true, MaxNameLen, kind)) return false;
    const auto it = std::find_if(RequestKinds.begin(), RequestKinds.end(),
                                 [&](const auto& k) { return k.first == kind; });
    if (it == RequestKinds.end())
        return Fail(MemberPath(path, "kind"), TIssueKind::BadRequest, kind);
    r.Kind = it->second;
    const bool two = r.Kind == TRequestKind::Apart || r.Kind == TRequestKind::Together;
    if (!Bib(v, path, "rider", r.Rider)) return false;
    if (two) {
        if (!Bib(v, path, "other", r.Other) ||
            !Integer(v, path, "minutes", true, 0, MaxGapMinutes, r.Minutes))
            return false;
    } else {
        std::string text;
        if (!Text(v, path, "time", true, MaxNameLen, text)) return false;
        if (!ParseClockTime(text, r.Time))
            return Fail(MemberPath(path, "time"), TIssueKind::BadTime, text);
    }
    // Only riders are looked up, for both bibs of a two-rider request.
    for (const int32_t bib : two ? std::vector{r.Rider, r.Other} : std::vector{r.Rider})
        if (day.Registry.Find(TRole::Rider, bib) == nullptr) {
            Fail(MemberPath(path, bib == r.Rider ? "rider" : "other"), TIssueKind::UnknownBib);
            Issue.Role = TRole::Rider;
            Issue.Number = bib;
            return false;
        }
    return Extras(v, path, RequestMembers, &r.Extra);
}

bool TDayReader::Read(const TJson& root, TShowDay& day) {
    // The root must be an object; ParseDayFile has already checked that the text starts with a
    // brace.
    if (!root.is_object()) return Fail("", TIssueKind::NotADayFile);
    // The version first: a newer file may hold anything further down.
    int32_t version = 0;
    if (!Integer(root, "", "version", true, 1, std::numeric_limits<int32_t>::max(), version))
        return false;
    // A version above DayFileVersion is refused with both numbers; an older one is read by the
    // same rules.
    if (version > DayFileVersion) {
        Fail("version", TIssueKind::NewerVersion);
        Issue.Number = version;
        Issue.High = DayFileVersion;
        return false;
    }
    if (!Text(root, "", "date", false, MaxNameLen, day.Date) ||
        !Text(root, "", "title", false, std::string::npos, day.Title))
        return false;
    // An empty date is allowed; a non-empty one must parse, and only its text is kept.
    if (int32_t y = 0, m = 0, d = 0; !day.Date.empty() && !ParseShowDate(day.Date, y, m, d))
        return Fail("date", TIssueKind::BadDate, day.Date);

    const TJson* arenas = nullptr;
    if (!List(root, "", "arenas", arenas)) return false;
    // Arenas are non-empty, unique strings of at most MaxNameLen bytes, kept in file order.
    for (std::size_t i = 0; arenas != nullptr && i < arenas->size(); ++i) {
        const std::string at = ElementPath("arenas", i);
        const TJson& a = (*arenas)[i];
        if (!a.is_string()) return Fail(at, TIssueKind::NotAString);
        const auto& name = a.get_ref<const std::string&>();
        if (name.empty()) return Fail(at, TIssueKind::EmptyText);
        if (name.size() > static_cast<std::size_t>(MaxNameLen)) {
            Fail(at, TIssueKind::TooLong);
            Issue.Number = static_cast<int64_t>(name.size());
            Issue.High = MaxNameLen;
            return false;
        }
        if (FindArena(day, name) >= 0) return Fail(at, TIssueKind::DuplicateArena, name);
        day.Arenas.push_back(name);
    }

    // Rules and persons come before classes and requests, whose bibs are looked up in the
    // registry.
    if (!Rules(root, day.Rules) || !Persons(root, TRole::Rider, day.Registry) ||
        !Persons(root, TRole::Horse, day.Registry))
        return false;

    const TJson* classes = nullptr;
    if (!List(root, "", "classes", classes)) return false;
    // One counter for all the day's classes, so MaxDayStarts bounds the whole day.
    int32_t starts = 0;
    for (std::size_t k = 0; classes != nullptr && k < classes->size(); ++k) {
        const std::string at = ElementPath("classes", k);
        if (static_cast<int32_t>(k) >= MaxDayClasses) {
            Fail(at, TIssueKind::TooManyClasses);
            Issue.High = MaxDayClasses;
            return false;
        }
        TDayClass cls;
        if (!Class((*classes)[k], at, day, starts, cls)) return false;
        day.Classes.push_back(std::move(cls));
    }
    const TJson* requests = nullptr;
    if (!List(root, "", "requests", requests)) return false;
    for (std::size_t q = 0; requests != nullptr && q < requests->size(); ++q) {
        TRequest r;
        if (!Request((*requests)[q], ElementPath("requests", q), day, r)) return false;
        day.Requests.push_back(std::move(r));
    }
    // draw_seed may be absent, which reads as 0, and cannot exceed the int32 maximum, though it is
    // stored unsigned.
    int32_t seed = 0;
    if (!Integer(root, "", "draw_seed", false, 0, std::numeric_limits<int32_t>::max(), seed))
        return false;
    day.DrawSeed = static_cast<uint32_t>(seed);
    // Postings come last, as they copy the day's arenas and registry; the root's unknown members
    // are kept after that.
    return Posted(root, day) && Extras(root, "", DayMembers, &day.Extra);
}

// --- Writing

TJson Person(const TPerson& p) {
    // Bib and name always; the optional names only when non-empty, so an empty name is written as
    // absent.
    TJson o = TJson::object();
    o["bib"] = p.Num;
    o["name"] = p.Name;
    if (!p.FamilyName.empty()) o["family_name"] = p.FamilyName;
    if (!p.FirstName.empty()) o["first_name"] = p.FirstName;
    return o;
}

// All three members are written whatever the unit, matching Gap, which reads all three.
void GapMembers(TJson& o, std::string_view prefix, const TGapMinimum& gap) {
    const std::string p(prefix);
    o[p + "unit"] = gap.Unit == TGapUnit::Starts ? "starts" : "minutes";
    o[p + "minutes"] = gap.Minutes;
    o[p + "starts"] = gap.Starts;
}

// The withdrawn starts of a class, by rider and horse in running order; written only when there
// are some. An older program keeps the member as it keeps any it does not know.
void WithdrawnJson(TJson& o, const TDayClass& cls) {
    TJson list = TJson::array();
    for (const TEntry& e : cls.Entries)
        if (e.Withdrawn) list.push_back(TJson{{"rider", e.Rider}, {"horse", e.Horse}});
    if (!list.empty()) o["withdrawn"] = std::move(list);
}

TJson ClassJson(const TDayClass& cls) {
    // Members are added in the order of ClassMembers, which ordered_json keeps in the output.
    TJson o = TJson::object();
    o["name"] = cls.Name;
    o["arena"] = cls.Arena;
    o["first_start"] = ClockText(cls.FirstStart);
    o["interval"] = IntervalText(cls.Interval);
    o["breaks"] = TJson::array();
    for (const TStartBreak& b : cls.Breaks)
        o["breaks"].push_back(StartBreakText(b));
    o["depth"] = cls.Deep;
    o["title"] = cls.Title;
    o["details"] = cls.Details;
    o["starts"] = TJson::array();
    // pinned is written only when true; when it is absent, Bool leaves the entry's own value.
    const auto entries = [](const std::vector<TEntry>& list) {
        TJson out = TJson::array();
        for (const TEntry& e : list) {
            TJson s = TJson::object();
            s["rider"] = e.Rider;
            s["horse"] = e.Horse;
            if (e.Pinned) s["pinned"] = true;
            out.push_back(std::move(s));
        }
        return out;
    };
    o["starts"] = entries(cls.Entries);
    // drawn is written only when it has starts; an absent list reads back as empty.
    if (!cls.Drawn.empty()) o["drawn"] = entries(cls.Drawn);
    WithdrawnJson(o, cls);
    return o;
}

// What a posting keeps of a class: where and when it runs, and its order.
TJson PostedClassJson(const TDayClass& cls) {
    // Built from the full class so that the member order stays the same; erasing an absent drawn
    // does nothing.
    TJson o = ClassJson(cls);
    for (const char* key : {"depth", "title", "details", "drawn"})
        o.erase(key);
    return o;
}

// The members kept from a read, after the known ones. False for one that is no JSON text.
bool AddExtras(TJson& o, const TExtraKeys& extras, const std::string& path, TDayIssue& issue) {
    // Each kept text is parsed again and added after the members already set, so unknown members
    // follow the known ones on save. A text that no longer parses fails with ReadBack at its path.
    for (const auto& [key, text] : extras) {
        try {
            o[key] = TJson::parse(text);
        } catch (const TJson::exception&) {
            issue = {};
            issue.Kind = TIssueKind::ReadBack;
            issue.Field = MemberPath(path, key);
            return false;
        }
    }
    return true;
}

// Builds the whole document in the order of DayMembers. Requests, draw_seed and posted are left
// out when empty or zero, which the reader takes as empty or zero.
bool DayJson(const TShowDay& day, TJson& root, TDayIssue& issue) {
    root = TJson::object();
    root["version"] = DayFileVersion;
    root["date"] = day.Date;
    root["title"] = day.Title;
    root["arenas"] = day.Arenas;
    TJson rules = TJson::object();
    GapMembers(rules, "rider_gap_", day.Rules.Rider);
    GapMembers(rules, "horse_gap_", day.Rules.Horse);
    // SameAsRiders is written as null, which Rules reads back without changing the reset value.
    rules["arena_change_minutes"] = day.Rules.ArenaChangeMinutes == SameAsRiders
                                        ? TJson()
                                        : TJson(day.Rules.ArenaChangeMinutes);
    rules["max_rider_starts"] = day.Rules.MaxRiderStarts;
    rules["max_horse_starts"] = day.Rules.MaxHorseStarts;
    if (!AddExtras(rules, day.Rules.Extra, "rules", issue)) return false;
    root["rules"] = std::move(rules);
    // The tables are written in their stored order, which Persons leaves sorted by bib.
    for (const TRole role : {TRole::Rider, TRole::Horse}) {
        const char* key = role == TRole::Rider ? "riders" : "horses";
        TJson list = TJson::array();
        const auto& table = day.Registry.Of(role);
        for (std::size_t i = 0; i < table.size(); ++i) {
            TJson p = Person(table[i]);
            if (!AddExtras(p, table[i].Extra, ElementPath(key, i), issue)) return false;
            list.push_back(std::move(p));
        }
        root[key] = std::move(list);
    }
    TJson classes = TJson::array();
    for (std::size_t k = 0; k < day.Classes.size(); ++k) {
        TJson cls = ClassJson(day.Classes[k]);
        if (!AddExtras(cls, day.Classes[k].Extra, ElementPath("classes", k), issue)) return false;
        classes.push_back(std::move(cls));
    }
    root["classes"] = std::move(classes);
    if (!day.Requests.empty()) {
        TJson requests = TJson::array();
        for (std::size_t q = 0; q < day.Requests.size(); ++q) {
            const TRequest& r = day.Requests[q];
            TJson o = TJson::object();
            for (const auto& [name, kind] : RequestKinds)
                if (kind == r.Kind) o["kind"] = name;
            o["rider"] = r.Rider;
            // Which members follow depends on the kind, as Request reads them.
            if (r.Kind == TRequestKind::Apart || r.Kind == TRequestKind::Together) {
                o["other"] = r.Other;
                o["minutes"] = r.Minutes;
            } else {
                o["time"] = ClockText(r.Time);
            }
            if (!AddExtras(o, r.Extra, ElementPath("requests", q), issue)) return false;
            requests.push_back(std::move(o));
        }
        root["requests"] = std::move(requests);
    }
    if (day.DrawSeed != 0) root["draw_seed"] = day.DrawSeed;
    if (!day.Posted.empty()) {
        TJson posted = TJson::array();
        for (std::size_t q = 0; q < day.Posted.size(); ++q) {
            const TPostedVersion& v = day.Posted[q];
            TJson o = TJson::object();
            o["version"] = v.Number;
            o["time"] = ClockText(v.Time);
            TJson postedClasses = TJson::array();
            for (std::size_t k = 0; k < v.Classes.size(); ++k) {
                // A posting keeps fewer members of each class; the class's kept extras are added
                // back at the path of that posting's class.
                TJson cls = PostedClassJson(v.Classes[k]);
                const std::string at =
                    ElementPath(MemberPath(ElementPath("posted", q), "classes"), k);
                if (!AddExtras(cls, v.Classes[k].Extra, at, issue)) return false;
                postedClasses.push_back(std::move(cls));
            }
            o["classes"] = std::move(postedClasses);
            if (!AddExtras(o, v.Extra, ElementPath("posted", q), issue)) return false;
            posted.push_back(std::move(o));
        }
        root["posted"] = std::move(posted);
    }
    // The root's kept members go last.
    return AddExtras(root, day.Extra, "", issue);
}

// A value that needs no line of its own: a scalar, or an empty list or object.
bool Plain(const TJson& v) {
    return !v.is_structured() || v.empty();
}

// Two spaces per level; a list or object of plain values that fits on one line goes on one.
void Layout(const TJson& v, int32_t indent, std::string& out) {
    // Empty containers are written directly as [] or {}.
    if (Plain(v)) {
        out += v.is_structured() ? (v.is_array() ? "[]" : "{}") : Dump(v);
        return;
    }
    const bool object = v.is_object();
    // Only a container whose members are all plain is tried on one line, with ", " between
    // members.
    if (std::all_of(v.begin(), v.end(), Plain)) {
        std::string line = object ? "{" : "[";
        bool first = true;
        for (const auto& [key, value] : v.items()) {
            if (!first) line += ", ";
            first = false;
            if (object) line += Dump(TJson(key)) + ": ";
            line += Dump(value);
        }
        line += object ? "}" : "]";
        // The indent counts toward the width: at indent 4, a 97-character line makes 101 and is
        // broken up.
        if (line.size() + static_cast<std::size_t>(indent) <= OneLineWidth) {
            out += line;
            return;
        }
    }
    // Otherwise one member per line, two spaces deeper than the container, with the closing
    // bracket at the container's own indent.
    const std::string inner(static_cast<std::size_t>(indent + 2), ' ');
    out += object ? "{\n" : "[\n";
    bool first = true;
    for (const auto& [key, value] : v.items()) {
        if (!first) out += ",\n";
        first = false;
        out += inner;
        if (object) out += Dump(TJson(key)) + ": ";
        Layout(value, indent + 2, out);
    }
    out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + (object ? "}" : "]");
}

// The first place where two documents differ, as a path; empty when they are equal.
bool FirstDifference(const TJson& a, const TJson& b, const std::string& path, std::string& at) {
    // Objects are compared member by member in a's order, and then b's members missing from a are
    // checked. The first difference returns true and sets at.
    if (a.is_object() && b.is_object()) {
        for (const auto& [key, value] : a.items()) {
            const auto other = b.find(key);
            if (other == b.end()) {
                at = MemberPath(path, key);
                return true;
            }
            if (FirstDifference(value, *other, MemberPath(path, key), at)) return true;
        }
        for (const auto& [key, value] : b.items())
            if (!a.contains(key)) {
                at = MemberPath(path, key);
                return true;
            }
        return false;
    }
    // Lists are compared element by element; when one is longer, its first extra index is the
    // difference, so under path p, lengths 3 and 2 give p[2].
    if (a.is_array() && b.is_array()) {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i)
            if (FirstDifference(a[i], b[i], ElementPath(path, i), at)) return true;
        if (a.size() == b.size()) return false;
        at = ElementPath(path, n);
        return true;
    }
    // Any other pair, an object against a list included, differs by value at the path itself.
    if (a == b) return false;
    at = path;
    return true;
}

// The value at a path that FirstDifference gave, or null (also for a path it cannot follow: a
// kept member's name may hold dots and brackets).
const TJson* AtPath(const TJson& root, std::string_view path) {
    // Walks a path made by MemberPath and ElementPath: a leading dot is dropped, a bracket holds a
    // decimal index, and a name runs to the next dot or bracket. "classes[2].name" steps into the
    // member classes, then element 2, then name.
    const TJson* v = &root;
    while (!path.empty() && v != nullptr) {
        if (path.front() == '.') path.remove_prefix(1);
        if (!path.empty() && path.front() == '[') {
            const std::size_t close = path.find(']');
            std::size_t i = 0;
            const char* first = path.data() + 1;
            const char* last = path.data() + std::min(close, path.size());
            // An index that is not all digits up to the bracket, or a bracket never closed, stops
            // the walk.
            if (close == std::string_view::npos || std::from_chars(first, last, i).ptr != last)
                return nullptr;
            v = v->is_array() && i < v->size() ? &(*v)[i] : nullptr;
            path.remove_prefix(close + 1);
        } else {
            const std::size_t end = std::min(path.find('.'), path.find('['));
            const std::string key(path.substr(0, end));
            v = v->is_object() && v->contains(key) ? &(*v)[key] : nullptr;
            path.remove_prefix(std::min(end, path.size()));
        }
    }
    return v;
}

// A system failure on path, with the message for the error number as the value.
TDayIssue SystemIssue(const std::string& path, int error) {
    TDayIssue issue;
    issue.File = path;
    issue.Kind = TIssueKind::System;
    issue.Value = std::generic_category().message(error);
    return issue;
}

} // namespace

// Returns the offset of the first byte of the first sequence that is not well-formed UTF-8, or
// npos when the whole text is well-formed. Lead bytes C0, C1 and F5 to FF fail at once, as do
// stray continuation bytes. The range of the second byte is narrowed after E0, ED, F0 and F4. In
// "a\xC3(" the lead at offset 1 is followed by no continuation byte, so the result is 1.
std::size_t Utf8ErrorAt(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        std::size_t len = 0;
        uint32_t lo = 0x80;
        uint32_t hi = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0; // no overlong form
            if (c == 0xED) hi = 0x9F; // no surrogate
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F; // nothing past U+10FFFF
        } else {
            return i;
        }
        // A sequence cut short by the end of the text fails at its lead byte; the second byte must
        // lie in the lead's own range, and the rest may be any continuation byte.
        if (i + len > n || s[i + 1] < lo || s[i + 1] > hi) return i;
        for (std::size_t k = 2; k < len; ++k)
            if ((s[i + k] & 0xC0) != 0x80) return i;
        i += len;
    }
    return std::string_view::npos;
}

// Reads the whole file into bytes, refusing a directory and anything over MaxDayFileBytes; on
// failure bytes is left as it was and issue says why.
bool ReadDayFileBytes(const std::string& path, std::string& bytes, TDayIssue& issue) {
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal; O_CLOEXEC keeps the
    // descriptor from passing to programs started later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        issue = SystemIssue(path, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // st starts zeroed, so when fstat itself fails S_ISDIR is false and fstat's errno is
        // reported.
        issue = SystemIssue(path, S_ISDIR(st.st_mode) ? EISDIR : errno);
        ::close(fd);
        return false;
    }
    std::string read;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            issue = SystemIssue(path, errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        read.append(buffer, static_cast<std::size_t>(n));
        // The limit is checked after each chunk, so at most MaxDayFileBytes plus one buffer is
        // read before the file is refused.
        if (static_cast<int64_t>(read.size()) > MaxDayFileBytes) {
            ::close(fd);
            issue = {};
            issue.File = path;
            issue.Kind = TIssueKind::TooLarge;
            issue.Number = MaxDayFileBytes;
            return false;
        }
    }
    ::close(fd);
    bytes = std::move(read);
    return true;
}

// Turns the bytes into a day, changing day only on success. Checks go from the coarsest up: blank,
// not UTF-8, not an object, not JSON or cut short, a duplicate member, then the model's own rules.
bool ParseDayFile(std::string_view bytes, std::string_view file, TShowDay& day, TDayIssue& issue) {
    // Records an issue with the line and column of a byte offset; the column goes into Number.
    const auto fail = [&](TIssueKind kind, std::size_t at) {
        issue = {};
        issue.File = file;
        issue.Kind = kind;
        int64_t column = 0;
        LineAndColumn(bytes, at, issue.Line, column);
        issue.Number = column;
        return false;
    };
    if (std::all_of(bytes.begin(), bytes.end(), IsBlank)) {
        fail(TIssueKind::Empty, 0);
        issue.Line = 0;
        return false;
    }
    if (const std::size_t bad = Utf8ErrorAt(bytes); bad != std::string_view::npos)
        return fail(TIssueKind::NotUtf8, bad);
    std::string_view body = bytes;
    // A UTF-8 byte order mark and leading blanks are passed over only to look at the first
    // character.
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    while (!body.empty() && IsBlank(body.front()))
        body.remove_prefix(1);
    if (body.empty() || body.front() != '{') {
        fail(TIssueKind::NotADayFile, 0);
        issue.Line = 0;
        return false;
    }

    TDuplicateWatch watch;
    TJson root;
    try {
        // The watch sees every event, but duplicates are reported after the parse, so a syntax
        // error later in the file is reported instead of an earlier duplicate.
        root = TJson::parse(bytes.begin(), bytes.end(), std::ref(watch));
    } catch (const TJson::parse_error& e) {
        // The reading went past the last byte: the document stops in the middle.
        if (e.byte > bytes.size()) return fail(TIssueKind::CutShort, bytes.size());
        // e.byte is taken down by one, to an offset from 0, before the line and column are worked
        // out.
        return fail(TIssueKind::NotJson, e.byte > 0 ? e.byte - 1 : 0);
    }
    // The first duplicate, with the path of the object that holds it and the repeated key as the
    // value.
    if (watch.Found) {
        issue = {};
        issue.File = file;
        issue.Field = watch.Path;
        issue.Kind = TIssueKind::DuplicateMember;
        issue.Value = watch.Key;
        return false;
    }
    // Read into a fresh day so that a failure leaves the caller's day untouched.
    TDayReader reader(file);
    TShowDay read;
    if (!reader.Read(root, read)) {
        issue = reader.Issue;
        return false;
    }
    day = std::move(read);
    return true;
}

// The same text SaveDayFile writes, without the reading back; a trailing newline ends it.
bool FormatDayFile(const TShowDay& day, std::string& bytes, TDayIssue& issue) {
    TJson root;
    if (!DayJson(day, root, issue)) return false;
    std::string out;
    Layout(root, 0, out);
    out += '\n';
    bytes = std::move(out);
    return true;
}

// The path serves as the file name in any issue.
bool LoadDayFile(const std::string& path, TShowDay& day, TDayIssue& issue) {
    std::string bytes;
    return ReadDayFileBytes(path, bytes, issue) && ParseDayFile(bytes, path, day, issue);
}

// Writes day to path only if its text reads back as an equal day. Every refusal before writing has
// NotWritten set and no line; wait is passed on to SaveBytes.
bool SaveDayFile(const std::string& path, const TShowDay& day, TDayIssue& issue, TSaveWait wait) {
    // Every refusal before writing goes through here, so the file is always named path, whatever
    // issue the check produced.
    const auto refuse = [&](TDayIssue found) {
        issue = std::move(found);
        issue.File = path;
        // A line of bytes never written would mean nothing to the reader of the message.
        issue.Line = 0;
        issue.NotWritten = true;
        return false;
    };
    TJson root;
    TDayIssue found;
    if (!DayJson(day, root, found)) return refuse(found);
    std::string bytes;
    Layout(root, 0, bytes);
    bytes += '\n';
    // The bytes are read back before anything is replaced: a day that would not read back as
    // itself is not written at all.
    TShowDay back;
    if (!ParseDayFile(bytes, path, back, found)) return refuse(found);
    // Equal as models, not as text: a difference here means something in the day cannot be written
    // as it is.
    if (!(back == day)) {
        TJson again;
        // The day that came back is turned into JSON again so that the two documents can be
        // compared and the first differing member named.
        DayJson(back, again, found);
        found = {};
        found.Kind = TIssueKind::ReadBack;
        if (FirstDifference(root, again, "", found.Field)) {
            // A name that is not UTF-8 is the likely cause: say so, with where it goes wrong.
            const TJson* v = AtPath(root, found.Field);
            if (v != nullptr && v->is_string()) {
                const auto& text = v->get_ref<const std::string&>();
                if (const std::size_t bad = Utf8ErrorAt(text); bad != std::string_view::npos) {
                    found.Kind = TIssueKind::NotUtf8;
                    int64_t line = 0;
                    // The line within the name is dropped; the column of the bad byte within the
                    // name goes into Number.
                    LineAndColumn(text, bad, line, found.Number);
                }
            }
        }
        return refuse(found);
    }
    // Only now is anything written, through SaveBytes with the given wait.
    const TFileResult r = SaveBytes(path, bytes, wait);
    if (!r.Ok) {
        issue = {};
        issue.File = path;
        issue.Kind = TIssueKind::System;
        // SaveBytes names the file first: keep the system's part alone.
        issue.Value = r.Error.starts_with(path + ": ") ? r.Error.substr(path.size() + 2) : r.Error;
        return false;
    }
    return true;
}
