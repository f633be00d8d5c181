/*
 * Builds the documents of a show day as TGroupedTable values: the programme, the rider and horse
 * sheets and the list of changes, plus a folder of linked HTML pages. Each table starts from
 * DayTable and then gets its columns, its group columns and one group of rows per arena, sheet or
 * class, read from DayProgramme, DaySheets or DayChanges. TCellForm::Data asks for spreadsheet
 * cells: names made valid UTF-8, clock times never cut to minutes, and an extra column for short
 * gaps. DayHtmlFolder computes the class page names once, then writes the index, the two sheet
 * pages, the changes page when the day has been posted, and one start list per class, each page
 * linking the others.
 */
#include "startlist/day_documents.h"

#include "engine/day/day_changes.h"
#include "engine/schedule/day_sheets.h"
#include "engine/schedule/day_texts.h"
#include "engine/schedule/startlist_texts.h"
#include "engine/text/collation.h"
#include "startlist/startlist_html.h"

#include <algorithm>
#include <set>

namespace {

// One form of time for a whole document of the day (DayWholeMinutes).
struct TDayClock {
    // Chosen once per document, so every time in one document has the same form.
    bool Minutes = true;
    [[nodiscard]] std::string operator()(int32_t seconds) const {
        return Minutes ? ClockMinutesText(seconds) : ClockText(seconds);
    }
};

// Data cells never use the minute form; other forms use it only when DayWholeMinutes holds for
// this schedule.
TDayClock DocumentClock(const TDaySchedule& s, TCellForm form) {
    return {form != TCellForm::Data && DayWholeMinutes(s)};
}

// A name of the user's as a cell: kept on one line for people, made valid UTF-8 for spreadsheets.
std::string NameCell(std::string_view name, TCellForm form) {
    return form == TCellForm::Data ? ValidUtf8(name) : OneLine(name);
}

// The top of every document of the day: its heading, the subtitle, the date and the links.
TGroupedTable DayTable(const TShowDay& day, std::string_view subtitle,
                       const TDocumentOptions& doc) {
    // Only the date and the links are taken from doc; its other options, such as stewards' notes
    // or version, do not reach the table.
    TGroupedTable table;
    table.Heading = DayHeading(day);
    table.Subtitle = subtitle;
    table.Doc.Date = doc.Date;
    table.Doc.Links = doc.Links;
    table.TableClass = "day";
    table.GroupClass = "group";
    return table;
}

// Lower-case ASCII letters and digits of a name, every other run of characters one hyphen.
std::string Slug(std::string_view name) {
    // The cap is checked before each append, so the slug never exceeds 40 characters; trailing
    // hyphens are trimmed afterwards, so it can end shorter. A hyphen is added only after some
    // letter or digit, so the slug never starts with one. A base of "prix 1,20 m" gives
    // "prix-1-20-m".
    constexpr std::size_t MaxSlug = 40;
    std::string slug;
    for (const char32_t c : NameKey(name).Base) {
        if (slug.size() >= MaxSlug) break;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            slug += static_cast<char>(c);
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return slug;
}

} // namespace

std::string DayHeading(const TShowDay& day) {
    // An empty title falls back to UntitledDay; any other title is flattened to one line.
    return day.Title.empty() ? std::string(UntitledDay) : OneLine(day.Title);
}

TGroupedTable ProgrammeTable(const TShowDay& day, const TDaySchedule& s,
                             const TDocumentOptions& doc, TCellForm form) {
    TGroupedTable table = DayTable(day, ProgrammeTitle, doc);
    // One kind per programme column, indexed like ProgrammeColumns.
    static constexpr std::array<std::string_view, ProgrammeColumns.size()> Kinds = {
        "class", "count", "time", "time", "breaks"};
    for (std::size_t col = 0; col < ProgrammeColumns.size(); ++col)
        table.Columns.push_back({ProgrammeColumns[col],
                                 col == 1,
                                 Kinds[col],
                                 col == 0 || col + 1 == ProgrammeColumns.size(),
                                 col == 0,
                                 {}});
    table.GroupColumns = {"Piste"};
    table.CellPoints = 10;
    const TDayClock clock = DocumentClock(s, form);
    // One group per arena and one row per class, in the order DayProgramme returns; DayHtmlFolder
    // relies on this order to attach class page links.
    for (const TArenaProgramme& arena : DayProgramme(day, s)) {
        TGroup group;
        group.Name = NameCell(arena.Name, form);
        for (const TProgrammeClass& p : arena.Classes) {
            std::string breaks;
            for (const TProgrammeBreak& b : p.Breaks) {
                if (!breaks.empty()) breaks += ", ";
                // Breaks are joined with ", " and each reads "begin – resume".
                breaks += clock(b.Begin) + " – " + clock(b.Resume);
            }
            // A negative LastStart leaves the last-start cell empty.
            group.Rows.push_back(
                {{NameCell(day.Classes[static_cast<std::size_t>(p.Class)].Name, form),
                  std::to_string(p.Starts), clock(p.FirstStart),
                  p.LastStart < 0 ? std::string() : clock(p.LastStart), breaks},
                 {},
                 {}});
        }
        table.Groups.push_back(std::move(group));
    }
    return table;
}

TGroupedTable DaySheetsTable(const TShowDay& day, const TDaySchedule& s, TRole role,
                             const TDocumentOptions& doc, TCellForm form, char decimal) {
    // Groups are the sheets of this role; each row names the partner of the other role and its
    // bib.
    const bool riders = role == TRole::Rider;
    const TRole partner = riders ? TRole::Horse : TRole::Rider;
    TGroupedTable table = DayTable(day, riders ? RiderSheetsTitle : HorseSheetsTitle, doc);
    const bool data = form == TCellForm::Data;
    table.Columns = {{"Heure", false, "time", false, false, {}},
                     {"Épreuve", false, "class", false, true, {}},
                     {"Piste", false, "arena", false, true, {}},
                     {"N°", true, "line", false, false, {}},
                     {riders ? "Dossard cheval" : "Dossard cavalier",
                      true,
                      riders ? "bib horse" : "bib rider",
                      false,
                      false,
                      {}},
                     {riders ? "Cheval" : "Cavalier",
                      false,
                      riders ? "name horse" : "name rider",
                      true,
                      true,
                      {}},
                     {"Écart", true, "gap", false, false, "écart"}};
    // Only the Data form gets this eighth column, "oui" for a short gap; the other forms show
    // shortness inside GapCellText.
    if (data) table.Columns.push_back({"Écart court", false, "", false, false, {}});
    if (riders)
        table.GroupColumns = {"Cavalier", "Dossard cavalier"};
    else
        table.GroupColumns = {"Cheval", "Dossard cheval"};
    table.GroupClass = "group";
    table.Search = true;
    const TDayClock clock = DocumentClock(s, form);
    // Index of "Écart" in the columns; Flagged is sized to the row's cells, so index 6 exists in
    // both forms.
    constexpr std::size_t GapColumn = 6;
    for (const TDaySheet& sheet : DaySheets(day, s, role)) {
        TGroup group;
        group.Name = NameCell(day.Registry.NameOf(role, sheet.Num), form);
        group.Bib = std::to_string(sheet.Num);
        // Starts with the sheet's own bib; each start appends its partner's bib, separated by
        // spaces.
        group.Bibs = group.Bib;
        for (const int32_t i : sheet.Starts) {
            const TDayStart& start = s.Starts[static_cast<std::size_t>(i)];
            const TDayClass& cls = day.Classes[static_cast<std::size_t>(start.Class)];
            const int32_t other = riders ? start.Horse : start.Rider;
            const TSheetGap gap = StartGap(start, role);
            group.Bibs.append(" ").append(std::to_string(other));
            TGroupedRow row;
            // Positions are zero-based and shown from 1. In Data form a gap equal to NoDayGap
            // gives an empty cell, any other gap is minutes written with the given decimal
            // separator.
            row.Cells = {clock(start.Time),
                         NameCell(cls.Name, form),
                         NameCell(cls.Arena, form),
                         std::to_string(start.Position + 1),
                         std::to_string(other),
                         NameCell(day.Registry.NameOf(partner, other), form),
                         data ? (gap.Seconds == NoDayGap ? std::string()
                                                         : GapMinutesText(gap.Seconds, decimal))
                              : GapCellText(gap.Seconds, gap.Short)};
            if (data) row.Cells.emplace_back(gap.Short ? "oui" : "");
            row.Flagged.assign(row.Cells.size(), false);
            row.Flagged[GapColumn] = gap.Short;
            group.Rows.push_back(std::move(row));
        }
        table.Groups.push_back(std::move(group));
    }
    return table;
}

TDocumentOptions DayClassOptions(const TShowDay& day, int32_t k, TDocumentOptions doc) {
    // The day's stewards' notes are always kept; an out-of-range k returns just those.
    doc.StewardsNotes = DayStewardsNotes(day);
    if (k < 0 || k >= static_cast<int32_t>(day.Classes.size())) return doc;
    const TDayChanges changes = DayChanges(day);
    const std::string& name = day.Classes[static_cast<std::size_t>(k)].Name;
    bool first = true;
    // Changes are matched to the class by name. The header line, naming the posted version and its
    // time, is pushed once, before the first matching change; with no match nothing is added.
    for (const TDayChange& c : changes.List) {
        if (c.Class != name) continue;
        if (first)
            doc.StewardsNotes.push_back("Changements depuis la version " +
                                        std::to_string(changes.Version) + " (" +
                                        DayTimeText(changes.PostedTime) + ") :");
        first = false;
        doc.StewardsNotes.push_back(DayChangeText(day, c));
    }
    return doc;
}

std::string DayDocumentDate(const TShowDay& day, std::string_view date) {
    const std::string version = PostedVersionText(day);
    // No version leaves the date as given; an empty date gives the version alone; otherwise both
    // are joined by " · ".
    if (version.empty()) return std::string(date);
    return date.empty() ? version : std::string(date) + " · " + version;
}

TGroupedTable ChangesTable(const TShowDay& day, const TDocumentOptions& doc) {
    TGroupedTable table = DayTable(day, ChangesTitle, doc);
    const TDayChanges changes = DayChanges(day);
    table.Details = DayChangesSummary(changes);
    table.Columns = {{"Changement", false, "change", false, true, {}},
                     {"Dossard cavalier", true, "bib rider", false, false, {}},
                     {"Cavalier", false, "name rider", true, true, {}},
                     {"Dossard cheval", true, "bib horse", false, false, {}},
                     {"Cheval", false, "name horse", true, true, {}},
                     {"Avant", false, "time", false, false, "avant"},
                     {"Après", false, "time", false, false, "après"}};
    table.GroupColumns = {"Épreuve"};
    table.Search = true;
    // "09:03 (N° 4)": the time and the line, as the lists show them.
    const auto place = [](int32_t time, int32_t line) {
        // A negative time gives an empty cell; otherwise the time is followed by the line number.
        return time < 0 ? std::string() : DayTimeText(time) + " (N° " + std::to_string(line) + ")";
    };
    for (const TDayChange& c : changes.List) {
        // A new group starts whenever a change's class differs from the previous one, so the order
        // of changes.List decides the grouping.
        if (table.Groups.empty() || table.Groups.back().Name != OneLine(c.Class)) {
            TGroup group;
            group.Name = OneLine(c.Class);
            table.Groups.push_back(std::move(group));
        }
        TGroup& group = table.Groups.back();
        // Each change adds its rider's bib and its horse's bib to the group's space-separated
        // list.
        group.Bibs += (group.Bibs.empty() ? "" : " ") + std::to_string(c.Rider) + " " +
                      std::to_string(c.Horse);
        TGroupedRow row;
        // Moved gives "Déplacé", Withdrawn gives WithdrawnText, any other kind "Engagé".
        row.Cells = {c.Kind == TChangeKind::Moved       ? "Déplacé"
                     : c.Kind == TChangeKind::Withdrawn ? std::string(WithdrawnText)
                                                        : "Engagé",
                     std::to_string(c.Rider),
                     OneLine(day.Registry.NameOf(TRole::Rider, c.Rider)),
                     std::to_string(c.Horse),
                     OneLine(day.Registry.NameOf(TRole::Horse, c.Horse)),
                     place(c.FromTime, c.FromLine),
                     place(c.ToTime, c.ToLine)};
        group.Rows.push_back(std::move(row));
    }
    return table;
}

// One name per class, in class index order. A name already taken gets "-2", "-3" and so on, and
// suffixed names are taken too: two classes with slug "club-1" give "epreuve-club-1.html" and
// "epreuve-club-1-2.html", and a later class with slug "club-1-2" gets "epreuve-club-1-2-2.html".
// An empty slug uses the stem "epreuve".
std::vector<std::string> ClassPageNames(const TShowDay& day) {
    std::set<std::string> taken;
    std::vector<std::string> names;
    for (const TDayClass& cls : day.Classes) {
        const std::string slug = Slug(cls.Name);
        const std::string stem = slug.empty() ? "epreuve" : "epreuve-" + slug;
        std::string name = stem;
        for (int n = 2; taken.contains(name); ++n)
            name = stem + "-" + std::to_string(n);
        taken.insert(name);
        names.push_back(name + ".html");
    }
    return names;
}

std::vector<TFolderFile> DayHtmlFolder(const TShowDay& day, const TDaySchedule& s,
                                       const TDocumentOptions& doc) {
    // Computed once, so the links in the programme and the file names of the class pages agree.
    const std::vector<std::string> classPages = ClassPageNames(day);
    const TPageLink index{std::string(IndexPage), std::string(ProgrammeTitle)};
    const TPageLink riders{std::string(RiderSheetsPage), std::string(RiderSheetsTitle)};
    const TPageLink horses{std::string(HorseSheetsPage), std::string(HorseSheetsTitle)};
    // Each page links the others of the three that every folder has.
    const auto links = [&](std::vector<TPageLink> to) {
        TDocumentOptions d;
        d.Date = doc.Date;
        d.Links = std::move(to);
        return d;
    };
    std::vector<TFolderFile> files;
    TGroupedTable programme = ProgrammeTable(day, s, links({riders, horses}), TCellForm::Full);
    // The classes of each arena in the programme's order, as DayProgramme gives them.
    const std::vector<TArenaProgramme> arenas = DayProgramme(day, s);
    // Indexes the programme's groups and rows by arena and class position, so this needs
    // DayProgramme to return the same arenas and classes here as inside ProgrammeTable.
    for (std::size_t a = 0; a < arenas.size(); ++a)
        for (std::size_t r = 0; r < arenas[a].Classes.size(); ++r)
            programme.Groups[a].Rows[r].Link =
                classPages[static_cast<std::size_t>(arenas[a].Classes[r].Class)];
    // The changes page is made, and linked from the index, only when the day has a posted version;
    // it links the other three pages.
    const bool posted = LastPosted(day) != nullptr;
    if (posted)
        programme.Doc.Links.push_back({std::string(ChangesPage), std::string(ChangesTitle)});
    files.push_back({std::string(IndexPage), GroupedTableHtml(programme)});
    if (posted)
        files.push_back({std::string(ChangesPage),
                         GroupedTableHtml(ChangesTable(day, links({index, riders, horses})))});
    // HTML pages always use the Full form and '.' as decimal separator.
    files.push_back({std::string(RiderSheetsPage),
                     GroupedTableHtml(DaySheetsTable(day, s, TRole::Rider, links({index, horses}),
                                                     TCellForm::Full, '.'))});
    files.push_back({std::string(HorseSheetsPage),
                     GroupedTableHtml(DaySheetsTable(day, s, TRole::Horse, links({index, riders}),
                                                     TCellForm::Full, '.'))});
    // Page k gets the start list of class k under classPages[k], the same name the programme links
    // to, marked as the posted version.
    for (std::size_t k = 0; k < day.Classes.size(); ++k) {
        TDocumentOptions d = links({index, riders, horses});
        d.Version = TStartListVersion::Posted;
        files.push_back(
            {classPages[k], StartListHtml(DayClassList(day, s, static_cast<int32_t>(k)), d)});
    }
    return files;
}
