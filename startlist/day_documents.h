// The documents of a show day, each in the forms of the start list's documents: the programme,
// each class's start list (DayClassList, with the day's notes for the stewards), each rider's and
// each horse's day; and the HTML folder that gathers them for a phone.
#pragma once

#include "engine/schedule/day_schedule.h"
#include "startlist/grouped_table.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view ProgrammeTitle = "Programme";
inline constexpr std::string_view RiderSheetsTitle = "Horaires par cavalier";
inline constexpr std::string_view HorseSheetsTitle = "Horaires par cheval";
// The heading of the documents of a day without a title.
inline constexpr std::string_view UntitledDay = "Journée de concours";

// The programme's columns, after the arena's.
inline constexpr std::array<std::string_view, 5> ProgrammeColumns = {
    "Épreuve", "Départs", "Premier départ", "Dernier départ", "Pauses"};

// The day's title on one line, or UntitledDay.
[[nodiscard]] std::string DayHeading(const TShowDay& day);

// The programme: a group per arena (DayProgramme), the column "Piste" in the CSV; a row per
// class in the order its arena runs them: its name, its number of starts, its first and last
// start, and each break from its beginning to the next start ("09:28 – 09:43", several joined by
// ", "). Times as HH:MM when every start of the day falls on a whole minute, else HH:MM:SS;
// always HH:MM:SS in the Data form.
[[nodiscard]] TGroupedTable ProgrammeTable(const TShowDay& day, const TDaySchedule& s,
                                           const TDocumentOptions& doc, TCellForm form);

// Each rider's (horse's) day (DaySheets): a group per participant, its name and bib, the search
// finding it by its bib, its partners' bibs and names; a row per start in time order: "Heure",
// "Épreuve", "Piste", "N°", the partner's bib and name, and "Écart", the time since its previous
// start of the day, in the form of the start list's gaps ("23 min !" when short, flagged). The
// Data form writes the gap in minutes with `decimal` and adds "Écart court" ("oui" when short).
[[nodiscard]] TGroupedTable DaySheetsTable(const TShowDay& day, const TDaySchedule& s, TRole role,
                                           const TDocumentOptions& doc, TCellForm form,
                                           char decimal);

// The options of a class's list in a day's documents: doc with the day's notes for the stewards
// (DayStewardsNotes) and, once the day is posted, what changed in class k since
// (DayChangesSummary's first words, then one line per change, DayChangeText).
[[nodiscard]] TDocumentOptions DayClassOptions(const TShowDay& day, int32_t k,
                                               TDocumentOptions doc);

// The date line of every document of the day: the date written out, then once the day is
// posted its version ("dimanche 18 mai 2025 · Version 2 – 10:42", PostedVersionText).
[[nodiscard]] std::string DayDocumentDate(const TShowDay& day, std::string_view date);

inline constexpr std::string_view ChangesTitle = "Changements";
// What changed since the last posting (DayChanges): a group per class, a row per change:
// "Changement" ("Déplacé", "Forfait", "Engagé"), the rider and horse with their bibs, the time
// and line posted ("Avant") and now ("Après"); DayChangesSummary as its details.
[[nodiscard]] TGroupedTable ChangesTable(const TShowDay& day, const TDocumentOptions& doc);

// --- The HTML folder of a day.
inline constexpr std::string_view IndexPage = "index.html";
inline constexpr std::string_view RiderSheetsPage = "cavaliers.html";
inline constexpr std::string_view HorseSheetsPage = "chevaux.html";
// Written once the day is posted.
inline constexpr std::string_view ChangesPage = "changements.html";

// The file name of each class's page, by class: "epreuve-" and the class's name in lower case
// ASCII letters and digits (accents dropped, "œ" as "oe"), every other run of characters one
// hyphen, at most 40 of them; "-2", "-3"... after a name already taken. No name of a class can
// make a path, a hidden file or a name of another page of the folder.
[[nodiscard]] std::vector<std::string> ClassPageNames(const TShowDay& day);

struct TFolderFile {
    std::string Name;
    std::string Bytes;
};

// Every page of the folder, each self-contained: IndexPage, the programme with each class's
// name linking its page and links to the two sheets; RiderSheetsPage and HorseSheetsPage, the
// sheets with their search box; a page per class (ClassPageNames), its list in the posted
// version; once the day is posted, ChangesPage (ChangesTable), linked from the index. Every page
// but the index links back to it. doc gives the date (DayDocumentDate).
[[nodiscard]] std::vector<TFolderFile> DayHtmlFolder(const TShowDay& day, const TDaySchedule& s,
                                                     const TDocumentOptions& doc);
