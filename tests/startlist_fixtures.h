// Start lists shared by the document tests, and a reader of the CSV they write.
#pragma once

#include "engine/schedule/startlist.h"

#include <string>
#include <string_view>
#include <vector>

// The worked order (riders A=1, B=2, C=3, horses X=1, Y=2, Z=3: A/X, A/Y, B/X, C/Z, A/Z, B/Y)
// with names that a document must quote, escape or mend, from 08:00 every 1 min 45 s, a 15 min
// break after line 3, the default thresholds and the title "Grand Prix <Pro> & Co":
//   A "Léa "Lulu" Martin"  B "Dupont; Jean"  C "Caf\xE9\r\nNoir" (a Latin-1 byte, a line break)
//   X "Quartz, du Bois"    Y "Éclair:II"     Z "<Tonnerre & Fils>"
TStartList TrickyList();

// The worked order with names, a title and details that carry what must not reach a document
// as it stands: C1 controls (CSI, OSC, NEL), direction overrides and isolates, line separators.
//   A "\u009B31mRouge\u009B0m"   B "\u202Enimda\u202C Léa"   C "Jean\u2028Dupont"
//   X "\u009D0;Titre\u0007"      Y "\u2067Cheval\u2069"      Z "Quartz\u0085II"
// Title "Grand Prix \u202Eabc\u202C Pro", details "Piste\u20291 \u009B2J".
TStartList HostileList();

// The cells TrickyList's documents must hold, in "Data" form with ',' as decimal separator: the
// header, six passages and the break after line 3. The C's name comes back with U+FFFD, its line
// break as two spaces.
std::vector<std::vector<std::string>> TrickyCsvCells();

// RFC 4180 reading: fields separated by sep, quoted fields with doubled quotes, each record
// ended by CR LF. Fails the current test on anything else.
std::vector<std::vector<std::string>> ReadCsv(std::string_view bytes, char sep);

// The text of a PDF's pages as poppler's pdftotext reads it with -layout; fails the current test
// when it cannot.
std::string PdfText(std::string_view pdf);
