// `concours-cli day sheets` and `day html`: the documents of a show day, one of them printed or
// written to a file, or every page of its HTML folder.
#pragma once

#include "cli/command_line.h"
#include "cli/startlist_command.h"
#include "engine/model/show_day.h"

#include <string>
#include <string_view>

enum class TDayDocument { Programme, Class, Riders, Horses, Folder };

struct TDaySheetsRequest {
    TDayDocument Document = TDayDocument::Programme;
    std::string ClassName; // --class
    TStartListFormat Format = TStartListFormat::Text;
    bool Posted = false; // --public: the class's list for the board
    char Sep = ';';
    std::string Output; // the file, or the folder of `day html`; empty: standard output
};

// The options of `day sheets` (sub "sheets") or `day html` (sub "html"), once the command knows
// that it takes them: exactly one document, its format, and -o where it is needed. False with a
// one-line message of wrong usage otherwise.
bool ReadDaySheetsRequest(const TCommandLine& line, std::string_view sub, TDaySheetsRequest& r,
                          std::string& error);

// What the command did: its exit code, what it prints, and the message of a failure.
struct TDaySheetsResult {
    int Code = 0;
    std::string Out;
    std::string Error;
};

// The document of the day (its bytes on standard output, or written to Output by the safe save),
// or the folder: written only into a folder that is new (made here) or empty, each page by the
// safe save; on a failure the pages written and a folder made are removed again. Code 2 for a
// class the day does not have, 1 for a file or a folder that cannot be written.
[[nodiscard]] TDaySheetsResult RunDaySheets(const TDaySheetsRequest& r, const TShowDay& day);
