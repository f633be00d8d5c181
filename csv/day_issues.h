// What a day's files can get wrong, as data: each problem names its file, its line (0 when the
// place is a JSON path rather than a line), its field (a column's name or a JSON path) and its
// kind with the values concerned, so that the command-line tool (English) and the window
// (French) each word it in their language.
#pragma once

#include "engine/model/show_day.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TIssueKind : uint8_t {
    // The file as a whole.
    System,          // Value: the system's message ("No such file or directory")
    TooLarge,        // Number: the size limit in bytes
    Empty,           // nothing but blanks
    NotUtf8,         // Number: the column of the first byte that is not UTF-8
    CutShort,        // the JSON document ends before it is complete
    NotJson,         // Number: the column where the JSON goes wrong
    NotADayFile,     // not a JSON object: an entries CSV given without its classes, say
    StartListFile,   // a start list's CSV given as a running order
    NewerVersion,    // Number: the file's version
    DuplicateMember, // Value: the member given twice in one object
    // Members of the day file.
    Missing,      // a member that must be there
    NotAnInteger, // a whole number was expected
    NotAString,
    NotABool,
    NotAnArray,
    NotAnObject,
    OutOfRange,    // Number: the value; Low to High the range
    UnknownMember, // Value: a member where unknown members have no place to be kept
    BadUnit,       // Value: not "minutes" nor "starts"
    BadRequest,    // Value: not a kind of request
    // Texts of either kind of file.
    BadTime,     // Value: not "HH:MM" nor "HH:MM:SS"
    BadInterval, // Value: not "M:SS" from 0:10 to 30:00
    BadBreak,    // Value: not "K:MIN"
    BadDate,     // Value: not "YYYY-MM-DD"
    BadBib,      // Value: not a bib number
    EmptyText,   // a field that must not be empty
    TooLong,     // Number: the length in bytes; High the limit
    // The CSV's lines.
    NoColumns,       // the header names none of the columns looked for; Value: the header
    MissingColumn,   // Field: the column missing
    DuplicateColumn, // Field: the column; Number, Other: its two places (columns from 1)
    UnclosedQuote,   // a quoted field runs to the end of the file
    TextAfterQuote,  // Value: what follows a closing quote
    ExtraFields,     // Number: fields on the line; High: columns of the header
    // The day's content.
    DuplicateClass, // Value: the name; OtherLine: where it came first
    DuplicateArena, // Value
    DuplicateBib,   // Role, Number: the bib listed twice
    DuplicateBreak, // Number: the line given two breaks
    UnknownArena,   // Value
    UnknownBib,     // Role, Number: a bib the registry lacks
    UnknownClass,   // Value: a class of the entries missing from the classes file
    NoEntries,      // Value: a class of the classes file without entries
    TwoNames,       // Role, Number: the bib; Value: its name here; Other, OtherLine: the first
    BreakOutside,   // Number: the break's line; High: the class's starts
    TooManyClasses, // High: the limit
    TooManyStarts,  // High: the limit
    ClassTooLarge,  // Value: the class; High: the limit of its starts
    ReadBack,       // the bytes about to be written would not read back as the day
    // Warnings: the reading goes on.
    IgnoredColumns, // Value: their names, ", " between them
    Windows1252,    // the file is not UTF-8: read as Windows-1252
    SameEntryTwice, // Role unused; Number: rider, Low: horse; OtherLine: the first line
};

struct TDayIssue {
    std::string File;
    int64_t Line = 0; // from 1; 0 when none
    std::string
        Field; // a column's name or a JSON path ("classes[2].starts[5].rider"); may be empty
    TIssueKind Kind = TIssueKind::System;
    bool Warning = false;
    TRole Role = TRole::Rider;
    std::string Value;
    std::string Other;
    int64_t OtherLine = 0;
    int64_t Number = 0;
    int64_t Low = 0;
    int64_t High = 0;
    // A save refused before anything was written: the renderings say so.
    bool NotWritten = false;

    friend bool operator==(const TDayIssue&, const TDayIssue&) = default;
};

// Whether any issue is an error (not a warning).
[[nodiscard]] bool HasErrors(const std::vector<TDayIssue>& issues);

// "engages.csv:12: Dossard cheval: 'x12' is not a bib number", for the command-line tool.
[[nodiscard]] std::string IssueText(const TDayIssue& issue);
// "engages.csv, ligne 12, Dossard cheval : « x12 » n'est pas un numéro de dossard", for the
// window.
[[nodiscard]] std::string IssueTextFr(const TDayIssue& issue);

// How many issues a report shows before it says how many more there are.
inline constexpr std::size_t IssuesShown = 50;
// The issues' texts, errors and warnings in their order, the first IssuesShown, then
// "... and N more" ("… et N de plus" in French).
[[nodiscard]] std::vector<std::string> IssueLines(const std::vector<TDayIssue>& issues,
                                                  bool french = false);
