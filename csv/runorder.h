// The running-order file: one passage a line, "rider number, rider name, horse number, horse
// name" separated by one byte, read from and written to bytes. No Qt here.
#pragma once

#include "engine/model/competition.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A number field longer than this is not a number.
inline constexpr std::size_t MaxNumberField = 255;

// The four separators a file may use, in the order of the window's buttons.
inline constexpr std::array<char, 4> RunOrderSeparators = {';', '\t', ',', ':'};
// How many line numbers of skipped lines a reading keeps.
inline constexpr std::size_t SkippedLinesKept = 5;

// What a reading saw. The counters grow with the input, which has no size limit.
struct TReadStats {
    int64_t Lines = 0;   // lines read
    int64_t Skipped = 0; // lines skipped among them, empty lines included
    // Skipped lines that held at least one byte, and the line numbers (from 1) of the first of
    // them: what a rewrite of the file would lose.
    int64_t SkippedText = 0;
    std::array<int64_t, SkippedLinesKept> FirstSkipped{};
    // Something other than line ends and Ctrl-Z followed a Ctrl-Z: it was not read.
    bool TextAfterCtrlZ = false;
    // After the 256th passage, something other than line ends came before the end of the file
    // (or a Ctrl-Z): passages may have been left unread. Never false when one was.
    bool UnreadPassages = false;
    // The first line is the header of a start list's CSV: the reading stopped there.
    bool StartList = false;
    // Passages each of the RunOrderSeparators would have read, from the lines read before the
    // first passage: from the whole file when none was read (at most MaxPass each).
    std::array<int32_t, RunOrderSeparators.size()> PassagesBySep{};

    // The reading left something behind that a rewrite of the file would lose.
    [[nodiscard]] bool LeftSomething() const {
        return SkippedText > 0 || TextAfterCtrlZ || UnreadPassages;
    }
    // Of the separators other than `sep`, the one that would read the most passages (the first
    // on equal counts), with their number; 0 when none reads any.
    [[nodiscard]] char BetterSeparator(char sep, int32_t& passages) const;
};

// The header line of a start list's CSV, with any of the four separators (the running-order
// file has no header; a start list is recognised by it).
[[nodiscard]] bool IsStartListHeader(std::string_view line);

// Bib number syntax of the file: blanks and tabs, an optional sign, an optional base prefix
// ("$", "x", "X", "0x", "0X" hexadecimal, "%" binary, "&" octal), then digits of that base and
// nothing after them. False, with value untouched, for an invalid field, for -1, for a field
// over 255 bytes and for values outside the signed 32-bit range.
bool ParseBibNumber(std::string_view field, int32_t& value);

// Why ParseBibNumber refuses a field, for a person typing one.
enum class TBibFault {
    None,  // a bib number
    Blank, // nothing but blanks
    NotANumber,
    Reserved, // -1, which stands for "none"
    OutOfRange,
};
TBibFault CheckBibNumber(std::string_view field, int32_t& value);

// The four fields of one accepted line; the names are views into the line.
struct TRunOrderLine {
    int32_t JkNum = 0;
    std::string_view JkName;
    int32_t CvNum = 0;
    std::string_view CvName;
};

// One line without its line end; false when the line is to be skipped. The horse name runs to
// the end of the line, separators included.
bool ParseRunOrderLine(std::string_view line, char sep, TRunOrderLine& out);

// Parses a whole file's bytes with separator c.Sep into c's riders, horses and passages: empties
// the three tables first and reads at most MaxPass accepted lines. A UTF-8 byte-order mark at the
// very start is no part of the first line; lines end at CR LF, LF or CR; byte 26 (Ctrl-Z) ends
// the file. Leaves Sep, Deep, Mask, Cost and CostRef untouched. The same reading as
// TRunOrderReader fed the bytes in one piece.
void ParseRunOrder(std::string_view bytes, TCompetition& c, TReadStats* stats = nullptr);

// Find-or-insert of rider `num` met on passage i (0 <= i < MaxPass, the Jk of every earlier
// passage an index into Jks): the Jk of passage i becomes the rider's index. The table stays
// sorted by bib number: an insertion renumbers the earlier passages. The longest name wins, the
// later one on equal length. The bib number is never stored in the passage, whose Jk and Cv are
// always indices.
void AddJk(TCompetition& c, int32_t num, std::string_view name, int32_t i);
// The same for horse `num` and the Cv of passage i, in Cvs.
void AddCv(TCompetition& c, int32_t num, std::string_view name, int32_t i);
// The same for a name of which only the first bytes were kept (at least the first 255, or all of
// it): `length` is its full length, which the longest-name rule compares.
void AddJk(TCompetition& c, int32_t num, std::string_view head, uint64_t length, int32_t i);
void AddCv(TCompetition& c, int32_t num, std::string_view head, uint64_t length, int32_t i);

// The order read replaces c's: its riders, horses and passages, and CostRef, the total of the
// new order at c's depth. Sep, Deep and Mask stay. The one place a load's order is taken.
void ReplaceOrder(TCompetition& c, const TCompetition& read);

// The saved bytes: per passage, rider number, Sep, rider name, Sep, horse number, Sep, horse
// name, CR LF. An empty order gives no bytes.
[[nodiscard]] std::string FormatRunOrder(const TCompetition& c);

// Why the bytes of an order would not read back as that order.
enum class TReadBackFault {
    None,
    SeparatorInRiderName, // the rider's name holds the separator: the line splits there
    LineBreakInName,      // a name holds CR or LF: the line ends there
    CtrlZInName,          // a name holds a Ctrl-Z: the file ends there
    Other,                // none of these, yet the line reads back otherwise
};

struct TReadBack {
    TReadBackFault Fault = TReadBackFault::None;
    int32_t Line = 0;          // the line concerned, from 1
    TRole Role = TRole::Rider; // whose name is concerned
};

// Reads `bytes`, the order's FormatRunOrder, back with c.Sep and compares them with the order in
// c: per passage, in order, the bib numbers and the names of its rider and horse. On a
// difference, the first line concerned and why.
[[nodiscard]] TReadBack CheckReadBack(const TCompetition& c, std::string_view bytes);
// "the rider's name on line 12 holds the separator ;" and the like.
[[nodiscard]] std::string ReadBackText(const TReadBack& r, char sep);
// A separator as the command-line option --sep names it: ";", "tab", "," or ":".
[[nodiscard]] std::string SeparatorOption(char sep);
