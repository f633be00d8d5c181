// A show day from the files its entries arrive in: an entries CSV (one start a line, the class,
// the rider and the horse with their bibs) and a classes CSV (each class's arena and timing),
// as spreadsheets write them; and today's running-order file as a day of one class. Every line
// is checked and every problem reported; a day comes out only when there is none. No Qt here.
#pragma once

#include "csv/day_issues.h"
#include "csv/runorder.h"
#include "engine/model/show_day.h"
#include "engine/schedule/startlist.h"

#include <string>
#include <string_view>
#include <vector>

struct TDayImport {
    TShowDay Day; // an empty day when there are errors
    // Errors and warnings, file by file (the entries first), line by line.
    std::vector<TDayIssue> Issues;

    [[nodiscard]] bool Ok() const { return !HasErrors(Issues); }
};

// The columns are found by their names in the header, in any order, case and accents ignored:
// entries `Épreuve`, `Dossard cavalier`, `Cavalier` (or `Nom` and `Prénom`: the name shown is
// then "Prénom Nom", both parts kept), `Dossard cheval`, `Cheval`; classes `Épreuve`, `Piste`,
// `Début` (HH:MM[:SS]), `Intervalle` (M:SS), `Pauses` (K:MIN, several between blanks; the column
// may be left out). Other columns are ignored and named once in a warning. The separator is
// the one of `;`, tab, `,` and `:` that finds the most columns in the header. Fields may be
// quoted as spreadsheets write them; a leading byte-order mark is dropped; a file that is not
// UTF-8 is read as Windows-1252 (a warning says so). Lines with nothing but blanks are no
// entry. Classes come in the order of the classes file, arenas in the order they first appear
// there, each class's entries in the order of the entries file (the draw). `entriesFile` and
// `classesFile` name the files in the issues.
[[nodiscard]] TDayImport ImportDay(std::string_view entriesFile, std::string_view entries,
                                   std::string_view classesFile, std::string_view classes,
                                   const TDayRules& rules = {});
// The same from the files on disk.
[[nodiscard]] TDayImport ImportDayFiles(const std::string& entriesPath,
                                        const std::string& classesPath,
                                        const TDayRules& rules = {});

// Today's running-order file, read with LoadRunOrder (separator `sep`, depth `deep`) exactly as
// the window and the tool read it, as a day of one class named `className` with the start
// list's settings s (OneClassDay). What the reading left behind goes to stats.
[[nodiscard]] TDayImport ImportRunOrder(const std::string& path, char sep, int32_t deep,
                                        const TStartListSettings& s, std::string_view className,
                                        TReadStats* stats = nullptr);
