// The running-order file: one passage a line, "rider number, rider name, horse number, horse
// name" separated by one byte, read from and written to bytes. No Qt here.
#pragma once

#include "engine/competition.h"

#include <cstdint>
#include <string>
#include <string_view>

// A number field longer than this is not a number.
inline constexpr std::size_t MaxNumberField = 255;

// What a reading saw. The counters grow with the input, which has no size limit.
struct TReadStats {
    int64_t Lines = 0;   // lines read
    int64_t Skipped = 0; // lines skipped among them
    // After the 256th passage, something other than line ends came before the end of the file
    // (or a Ctrl-Z): passages may have been left unread. Never false when one was.
    bool UnreadPassages = false;
};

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
// the three tables first and reads at most MaxPass accepted lines. Lines end at CR LF, LF or CR;
// byte 26 (Ctrl-Z) ends the file. Leaves Sep, Deep, Mask, Cost and CostRef untouched. The same
// reading as TRunOrderReader fed the bytes in one piece.
void ParseRunOrder(std::string_view bytes, TCompetition& c, TReadStats* stats = nullptr);

// Find-or-insert of the rider whose bib number passage i holds in its Jk (0 <= i < MaxPass, the
// Jk of every earlier passage an index into Jks). The table stays sorted by bib number: an
// insertion renumbers the earlier passages. The longest name wins, the later one on equal length.
void AddJk(TCompetition& c, std::string_view name, int32_t i);
// The same for the horse in the Cv of passage i, in Cvs.
void AddCv(TCompetition& c, std::string_view name, int32_t i);
// The same for a name of which only the first bytes were kept (at least the first 255, or all of
// it): `length` is its full length, which the longest-name rule compares.
void AddJk(TCompetition& c, std::string_view head, uint64_t length, int32_t i);
void AddCv(TCompetition& c, std::string_view head, uint64_t length, int32_t i);

// The saved bytes: per passage, rider number, Sep, rider name, Sep, horse number, Sep, horse
// name, CR LF. An empty order gives no bytes.
[[nodiscard]] std::string FormatRunOrder(const TCompetition& c);
