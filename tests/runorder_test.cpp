/*
 * Tests for reading and writing run-order text, in which each line is a passage made of rider
 * number, rider name, horse number and horse name. ParseBibNumber and ParseRunOrderLine check
 * single fields and lines. Parse and ParseRunOrder fill a TCompetition's rider, horse and passage
 * tables and a TReadStats, and the tests compare the result through the fixture helper Tables.
 * FormatRunOrder writes the passages back out, and CheckReadBack reports the first written line
 * that would read back differently. TRunOrderReader takes the same bytes in pieces, and must end
 * with the same tables and statistics as one whole Parse.
 */
#include "csv/runorder.h"
#include "csv/runorder_reader.h"
#include "engine/model/generator.h"
#include "tests/support/csv_fixtures.h"
#include "tests/support/engine_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <type_traits>

using namespace std::string_literals;

// Leading spaces and tabs and one sign are allowed before the digits, and the sign comes before
// any base prefix. The hexadecimal prefixes are $, x, X, 0x and 0X, % is binary and & takes octal
// digits, as "&14" giving 12 and "&8" being refused show. Nothing may follow the digits, not even
// a blank, and a vertical tab is not a leading blank.
TEST(ParseBibNumber, Syntax) {
    struct Case {
        std::string field;
        bool ok;
        int32_t value;
    };
    // 253 zeros plus "12" make 255 bytes, the longest field accepted. The cases with one more zero
    // or one more blank, 256 bytes, are refused whatever their value.
    const std::string zeros(253, '0');
    for (const auto& [field, ok, value] : {
             Case{"12", true, 12},
             Case{" 12", true, 12},
             Case{" \t \t12", true, 12},
             Case{"+12", true, 12},
             Case{"-12", true, -12},
             Case{"0", true, 0},
             Case{"-0", true, 0},
             Case{"007", true, 7},
             Case{"$C", true, 12},
             Case{"$c", true, 12},
             Case{"xC", true, 12},
             Case{"XfF", true, 255},
             Case{"0xC", true, 12},
             Case{"0X1a", true, 26},
             Case{"%1100", true, 12},
             Case{"&14", true, 12},
             Case{"-$C", true, -12},
             Case{" +%101", true, 5},
             Case{"-2", true, -2},
             Case{"2147483647", true, 2147483647},
             Case{"-2147483648", true, -2147483647 - 1},
             Case{"$7FFFFFFF", true, 2147483647},
             Case{"-$80000000", true, -2147483647 - 1},
             Case{zeros + "12", true, 12},
             Case{std::string(253, ' ') + "12", true, 12},
             // -1 is what the conversion gives for a failure, so it is never a bib number.
             Case{"-1", false, 0},
             Case{"-$1", false, 0},
             Case{"-%1", false, 0},
             Case{" -01", false, 0},
             // Outside the signed 32-bit range: refused rather than cut to its low 32 bits.
             Case{"2147483648", false, 0},
             Case{"-2147483649", false, 0},
             Case{"$80000000", false, 0},
             Case{"$FFFFFFFF", false, 0},
             Case{"4294967308", false, 0},
             Case{"99999999999999999999999", false, 0},
             Case{"", false, 0},
             Case{" ", false, 0},
             Case{"\t", false, 0},
             Case{"-", false, 0},
             Case{"+", false, 0},
             Case{"$", false, 0},
             Case{"0x", false, 0},
             Case{"%", false, 0},
             Case{"12 ", false, 0},
             Case{"12\t", false, 0},
             Case{"1 2", false, 0},
             Case{"- 12", false, 0},
             Case{"+-12", false, 0},
             Case{"--12", false, 0},
             Case{"%2", false, 0},
             Case{"&8", false, 0},
             Case{"$G", false, 0},
             Case{"12a", false, 0},
             Case{"0x-1", false, 0},
             Case{"$$1", false, 0},
             Case{"1e3", false, 0},
             Case{"\"12\"", false, 0},
             Case{"\v12", false, 0},
             Case{"cinq", false, 0},
             Case{zeros + "012", false, 0},
             Case{std::string(254, ' ') + "12", false, 0},
         }) {
        // 777 is a value no case produces, so the second check proves that a refused field leaves
        // the output untouched.
        int32_t got = 777;
        EXPECT_EQ(ParseBibNumber(field, got), ok) << '"' << field << '"';
        EXPECT_EQ(got, ok ? value : 777) << '"' << field << '"';
    }
}

// Each line is read twice, once by the whole-file Parse with statistics and once by
// ParseRunOrderLine, and both must agree on acceptance. The horse name is the rest of the line, so
// "Tornado;gris" stays one name, while a blank after either number refuses the line.
TEST(ParseRunOrder, LineTable) {
    struct Case {
        std::string line;
        bool accepted;
        // The refused cases leave the number and name fields at these defaults, since only
        // acceptance is checked for them.
        int32_t jk = 0;
        std::string jkName{};
        int32_t cv = 0;
        std::string cvName{};
    };
    for (const auto& [line, accepted, jk, jkName, cv, cvName] : {
             Case{"12;Dupont;5;Tornado", true, 12, "Dupont", 5, "Tornado"},
             Case{" 12;Dupont;5;Tornado", true, 12, "Dupont", 5, "Tornado"},
             Case{"12 ;Dupont;5;Tornado", false},
             Case{"12;;5;Tornado", true, 12, "", 5, "Tornado"},
             Case{"12;Dupont;5;", true, 12, "Dupont", 5, ""},
             Case{"12;Dupont;5;Tornado;gris", true, 12, "Dupont", 5, "Tornado;gris"},
             Case{"12;Dupont;5", false},
             Case{"12;Dupont", false},
             Case{";Dupont;5;Tornado", false},
             Case{"Cavalier;Nom;Cheval;Nom", false},
             Case{"-1;Dupont;5;Tornado", false},
             Case{"12;Dupont;-1;Tornado", false},
             Case{"12;Dupont;cinq;Tornado", false},
             Case{"12;Dupont;;Tornado", false},
             Case{"$C;Dupont;5;Tornado", true, 12, "Dupont", 5, "Tornado"},
             Case{"\"12\";Dupont;5;Tornado", false},
             Case{"", false},
             // Blanks and quotation marks belong to the names.
             Case{"12; Du pont ;\t5;\"Tornado\" ", true, 12, " Du pont ", 5, "\"Tornado\" "},
             Case{"12;Dupont;5 ;Tornado", false},
             Case{"4294967308;Dupont;5;Tornado", false},
             Case{"12;Dupont;$100000005;Tornado", false},
             Case{"-12;Dupont;0;Tornado", true, -12, "Dupont", 0, "Tornado"},
             Case{";;;", false},
         }) {
        TReadStats stats;
        const auto c = Parse(line, ';', &stats);
        ASSERT_EQ(c->NbPass, accepted ? 1 : 0) << line;
        // Empty input counts no line at all, and any other single line counts one, which is
        // skipped when it is refused.
        EXPECT_EQ(stats.Lines, line.empty() ? 0 : 1) << line;
        EXPECT_EQ(stats.Skipped, accepted || line.empty() ? 0 : 1) << line;
        TRunOrderLine fields;
        EXPECT_EQ(ParseRunOrderLine(line, ';', fields), accepted) << line;
        if (!accepted) continue;
        // One passage gives one rider entry and one horse entry, each with count 1, and a passage
        // holding index 0 into both tables.
        EXPECT_EQ(Tables(*c), (TTables{{{jk, 1, jkName}}, {{cv, 1, cvName}}, {{0, 0}}})) << line;
        EXPECT_EQ(fields.JkNum, jk);
        EXPECT_EQ(fields.JkName, jkName);
        EXPECT_EQ(fields.CvNum, cv);
        EXPECT_EQ(fields.CvName, cvName);
    }
}

// With ';' as the separator, "Du;pont" splits the rider name and "pont" lands where the horse
// number goes, so the line is refused. With any other separator the ';' is plain text. The
// trailing separator and "x" end up inside the horse name, because that field runs to the end of
// the line.
TEST(ParseRunOrder, EverySeparatorSplitsItsOwnFields) {
    for (const char sep : {';', '\t', ',', ':'}) {
        const std::string line =
            "12"s + sep + "Du;pont" + sep + "5" + sep + "Tor,na:do" + sep + "x";
        TRunOrderLine fields;
        ASSERT_EQ(ParseRunOrderLine(line, sep, fields), sep != ';') << int(sep);
        if (sep == ';') continue;
        EXPECT_EQ(fields.JkName, "Du;pont");
        EXPECT_EQ(fields.CvName, "Tor,na:do"s + sep + "x");
    }
    // A file read with another separator than it was written with.
    const auto c = Parse("12;Dupont;5;Tornado\r\n13;Martin;6;Eclair\r\n", ',');
    EXPECT_EQ(c->NbPass, 0);
}

// CR LF is one line end, while CR and LF each end a line on their own. So "\n\r" is two ends with
// an empty line between them, and "\r\r\n" is a CR end followed by an empty line. Empty lines
// count in Lines and also in Skipped, which is Lines minus passages. A last line with no end still
// counts.
TEST(ParseRunOrder, LineEndsCrLfLfAndCr) {
    struct Case {
        std::string bytes;
        int32_t lines;
        int32_t passes;
    };
    for (const auto& [bytes, lines, passes] : {
             Case{"1;a;1;x\r\n2;b;2;y\n3;c;3;z\r4;d;4;w", 4, 4},
             Case{"1;a;1;x\r\n", 1, 1},
             Case{"1;a;1;x\n", 1, 1},
             Case{"1;a;1;x\r", 1, 1},
             Case{"1;a;1;x\n\r2;b;2;y", 3, 2},
             Case{"1;a;1;x\r\r\n2;b;2;y\r\n", 3, 2},
             Case{"1;a;1;x\r\n\r\n\n2;b;2;y", 4, 2},
             Case{"\r\n", 1, 0},
             Case{"\n\r", 2, 0},
             Case{"\r", 1, 0},
             Case{"", 0, 0},
         }) {
        TReadStats stats;
        const auto c = Parse(bytes, ';', &stats);
        EXPECT_EQ(stats.Lines, lines) << testing::PrintToString(bytes);
        EXPECT_EQ(stats.Skipped, lines - passes) << testing::PrintToString(bytes);
        ASSERT_EQ(c->NbPass, passes) << testing::PrintToString(bytes);
        // No line end stays in a name.
        for (int32_t i = 0; i < c->NbCv; ++i)
            EXPECT_EQ(c->Cvs[i].Name.View().find_first_of("\r\n"), std::string_view::npos);
    }
    // Parse is called here without a separator, and the ';' lines read, so the helper is expected
    // to fall back to ';'.
    const auto c = Parse("1;a;1;x\r\n2;b;2;y\n3;c;3;z\r4;d;4;w");
    EXPECT_EQ(Tables(*c).Horses,
              (std::vector<TTables::TEntry>{{1, 1, "x"}, {2, 1, "y"}, {3, 1, "z"}, {4, 1, "w"}}));
}

TEST(ParseRunOrder, CtrlZEndsTheFile) {
    struct Case {
        std::string bytes;
        int32_t lines;
        std::vector<TTables::TEntry> horses;
        bool textAfter; // what follows the Ctrl-Z is more than line ends
    };
    for (const auto& [bytes, lines, horses, textAfter] : {
             Case{"1;a;1;x\r\n2;b;2;y\x1A"
                  "3;c;3;z\r\n",
                  2,
                  {{1, 1, "x"}, {2, 1, "y"}},
                  true},
             Case{"1;a;1;x\r\n\x1A"
                  "2;b;2;y\r\n",
                  1,
                  {{1, 1, "x"}},
                  true},
             Case{"1;a;1;x\x1A\r\n", 1, {{1, 1, "x"}}, false},
             Case{"1;a;1;x\r\x1A\n2;b;2;y", 1, {{1, 1, "x"}}, true},
             Case{"\x1A"
                  "1;a;1;x",
                  0,
                  {},
                  true},
             // The end of a file written the old way: Ctrl-Z bytes and line ends are no text.
             Case{"1;a;1;x\r\n\x1A\x1A\r\n\x1A", 1, {{1, 1, "x"}}, false},
             Case{"1;a;1;x\r\n\x1A\r\n \r\n", 1, {{1, 1, "x"}}, true},
         }) {
        // TextAfterCtrlZ is set when anything other than line ends and further Ctrl-Z bytes
        // follows the first Ctrl-Z. A single blank is enough, as the last case shows. In these
        // cases LeftSomething agrees with it.
        TReadStats stats;
        const auto c = Parse(bytes, ';', &stats);
        EXPECT_EQ(stats.Lines, lines) << testing::PrintToString(bytes);
        EXPECT_EQ(Tables(*c).Horses, horses) << testing::PrintToString(bytes);
        EXPECT_EQ(stats.TextAfterCtrlZ, textAfter) << testing::PrintToString(bytes);
        EXPECT_EQ(stats.LeftSomething(), textAfter) << testing::PrintToString(bytes);
    }
}

// The mark is dropped only once and only at byte 0. A mark alone leaves no line to skip, like
// empty input, but a line end after it counts one empty skipped line.
TEST(ParseRunOrder, ByteOrderMarkAtTheVeryStartIsNoPartOfTheFirstLine) {
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        std::string bytes;
        std::vector<TTables::TEntry> riders;
        int64_t skipped;
    };
    for (const auto& [bytes, riders, skipped] : {
             Case{mark + "1;Dupont;5;Tornado\r\n2;Martin;6;Eclair\r\n",
                  {{1, 1, "Dupont"}, {2, 1, "Martin"}},
                  0},
             // Nowhere else is it special: on a later line it spoils that line's number.
             Case{"1;Dupont;5;Tornado\r\n" + mark + "2;Martin;6;Eclair\r\n", {{1, 1, "Dupont"}}, 1},
             Case{mark + mark + "1;Dupont;5;Tornado\r\n", {}, 1},
             // Part of a mark is the first line's own bytes.
             Case{"\xEF\xBB"
                  "1;Dupont;5;Tornado\r\n",
                  {},
                  1},
             Case{"\xEF", {}, 1},
             Case{mark, {}, 0},
             Case{mark + "\r\n", {}, 1},
         }) {
        TReadStats stats;
        const auto c = Parse(bytes, ';', &stats);
        EXPECT_EQ(Tables(*c).Riders, riders) << testing::PrintToString(bytes);
        EXPECT_EQ(stats.Skipped, skipped) << testing::PrintToString(bytes);
    }
}

// Skipped counts every refused line, empty ones included, and SkippedText counts only those
// holding bytes. FirstSkipped records the 1-based line numbers of the first text lines skipped. In
// the last case the nine lines are x, y, z, an empty line, the passage, then u, v, w and t. Seven
// of them are text, and the five expected numbers need SkippedLinesKept to make min(7,
// SkippedLinesKept) equal 5.
TEST(ParseRunOrder, SkippedLinesWithBytesAreCountedWithTheirLineNumbers) {
    struct Case {
        std::string bytes;
        int64_t skipped, skippedText;
        std::vector<int64_t> first; // the line numbers kept
    };
    for (const auto& [bytes, skipped, skippedText, first] : {
             Case{"1;a;1;x\r\n\r\n2;b;2;y\r\n", 1, 0, {}},
             Case{"Cavalier;Nom;Cheval;Nom\r\n103 ;Hugo Bernard;205;Sirocco II\r\n1;a;1;x\r\n",
                  2,
                  2,
                  {1, 2}},
             // A line of blanks holds bytes; a last line without its end counts too.
             Case{"1;a;1;x\n \n\n# fin", 3, 2, {2, 4}},
             Case{"x\ny\rz\r\n\n1;a;1;x\nu\nv\nw\nt", 8, 7, {1, 2, 3, 6, 7}},
         }) {
        TReadStats stats;
        Parse(bytes, ';', &stats);
        EXPECT_EQ(stats.Skipped, skipped) << testing::PrintToString(bytes);
        EXPECT_EQ(stats.SkippedText, skippedText) << testing::PrintToString(bytes);
        // Only the entries that can have been filled are compared: the number of text lines
        // skipped, capped at SkippedLinesKept.
        const auto kept = static_cast<std::ptrdiff_t>(
            std::min<int64_t>(skippedText, static_cast<int64_t>(SkippedLinesKept)));
        EXPECT_EQ(
            std::vector<int64_t>(stats.FirstSkipped.begin(), stats.FirstSkipped.begin() + kept),
            first)
            << testing::PrintToString(bytes);
        // Skipped empty lines alone, as in the first case, must not make LeftSomething true.
        EXPECT_EQ(stats.LeftSomething(), skippedText > 0);
    }
}

TEST(ParseRunOrder, AStartListIsRecognisedByItsHeaderAndNotRead) {
    const std::string header = "N\xC2\xB0;Heure;Dossard cavalier;Cavalier;Dossard cheval;Cheval;"
                               "\xC3\x89"
                               "cart cavalier;\xC3\x89"
                               "cart cheval";
    // The header is recognised with each separator in RunOrderSeparators, while Parse is always
    // called with ';'. So recognition does not depend on the separator chosen for reading.
    for (const char sep : RunOrderSeparators) {
        std::string line = header;
        std::replace(line.begin(), line.end(), ';', sep);
        EXPECT_TRUE(IsStartListHeader(line)) << int(sep);
        // As the export writes it: a byte-order mark, the header, then rows that would read as
        // passages of line numbers and bib numbers.
        TReadStats stats;
        // When the first line after the byte-order mark is the header, only that line is counted,
        // StartList is set and the row after it is not read at all.
        const auto c = Parse("\xEF\xBB\xBF" + line + "\r\n1;08:00:00;1;A;1;X;;\r\n", ';', &stats);
        EXPECT_TRUE(stats.StartList) << int(sep);
        EXPECT_EQ(c->NbPass, 0);
        EXPECT_EQ(stats.Lines, 1);
    }
    // Recognition takes the exact header: one more separator, one byte fewer at either end, a byte
    // in front, a prefix of it and the empty string are all refused.
    for (const std::string& other :
         {header + ";", header.substr(1), "x" + header, header.substr(0, header.size() - 1),
          std::string("N\xC2\xB0;Heure"), std::string()})
        EXPECT_FALSE(IsStartListHeader(other)) << other;
    // Only as the first line.
    TReadStats stats;
    // Later in the file the header is just a refused line, and the passages around it are read.
    const auto c = Parse("1;a;1;x\r\n" + header + "\r\n2;b;2;y\r\n", ';', &stats);
    EXPECT_FALSE(stats.StartList);
    EXPECT_EQ(c->NbPass, 2);
}

// After a reading that found no passage, BetterSeparator returns the separator that would have
// read the most passages and writes that count to n. It returns 0 with a count of 0 when no
// separator would read any. For example, "1:a:1:x\n2,b,2,y\n3,c,3,z\n" read with ';' reads
// nothing, ',' would read 2 lines and ':' 1, so ',' and 2 are expected.
TEST(ParseRunOrder, AReadingWithoutPassageCountsWhatEachSeparatorWouldRead) {
    const std::string semicolons = "Cavalier;Nom;Cheval;Nom\r\n1;a;1;x\r\n2;b;2;y\r\n3;c,d;3;z\r\n";
    std::string tabs = semicolons;
    std::replace(tabs.begin(), tabs.end(), ';', '\t');
    struct Case {
        std::string bytes;
        char sep;
        char better;
        int32_t passages;
    };
    for (const auto& [bytes, sep, better, passages] : {
             Case{semicolons, '\t', ';', 3},
             Case{semicolons, ',', ';', 3},
             Case{tabs, ';', '\t', 3},
             Case{"1:a:1:x\n2,b,2,y\n3,c,3,z\n", ';', ',', 2},
             // Equal counts: the first in the order of the buttons.
             Case{"1:a:1:x\n2,b,2,y\n", ';', ',', 1},
             Case{"Cavalier;Nom;Cheval;Nom\r\n", ';', 0, 0},
         }) {
        TReadStats stats;
        const auto c = Parse(bytes, sep, &stats);
        ASSERT_EQ(c->NbPass, 0);
        // Starting at -1 proves that n is written even when the answer is 0.
        int32_t n = -1;
        EXPECT_EQ(stats.BetterSeparator(sep, n), better) << testing::PrintToString(bytes);
        EXPECT_EQ(n, passages) << testing::PrintToString(bytes);
    }
}

// Rider numbers 1000 - i are all different, so each of the 256 passages read adds a rider. Horse
// numbers i % 7 give only 7 horses. Garbage follows i = 0, 50, 100, 150, 200 and 250, so six
// garbage lines come before the 257th passage.
TEST(ParseRunOrder, ReadsAtMost256PassagesAndNoLineAfterThem) {
    std::string bytes = "Cavalier;Nom;Cheval;Nom\r\n";
    for (int i = 0; i < 300; ++i) {
        bytes += std::to_string(1000 - i) + ";R" + std::to_string(i) + ";" + std::to_string(i % 7) +
                 ";H\r\n";
        if (i % 50 == 0) bytes += "garbage\r\n";
    }
    TReadStats stats;
    const auto c = Parse(bytes, ';', &stats);
    ASSERT_EQ(c->NbPass, 256);
    EXPECT_EQ(c->NbJk, 256);
    EXPECT_EQ(c->NbCv, 7);
    // The header, 256 passages and the six garbage lines among them; nothing after is read.
    EXPECT_EQ(stats.Lines, 1 + 256 + 6);
    // The header and the six garbage lines make seven skipped lines.
    EXPECT_EQ(stats.Skipped, 7);
    // Riders are kept sorted by number, so the 256 read, 1000 down to 745, run from 745 at index 0
    // up to 1000 at index 255.
    EXPECT_EQ(c->Jks[0].Num, 1000 - 255);
    EXPECT_EQ(c->Jks[255].Num, 1000);
    // The last passage read, i = 255, points to the rider entry whose name is R255.
    EXPECT_EQ(c->Jks[c->Passes[255].Jk].Name.View(), "R255");
    EXPECT_EQ(TablesFault(*c), "");
}

// Riders arrive as 30, 10 and 20, and each insertion before an existing entry shifts the indices
// held by earlier passages. Passage 0 (rider 30) ends at index 2, passage 1 at 0 and passage 2 at
// 1, and the horse table is renumbered the same way.
TEST(AddJk, InsertionKeepsTheTableSortedAndRenumbersEarlierPassages) {
    const auto c = Parse("30;C;300;Z\r\n10;A;100;X\r\n20;B;200;Y\r\n");
    EXPECT_EQ(Tables(*c), (TTables{{{10, 1, "A"}, {20, 1, "B"}, {30, 1, "C"}},
                                   {{100, 1, "X"}, {200, 1, "Y"}, {300, 1, "Z"}},
                                   {{2, 2}, {0, 0}, {1, 1}}}));
}

// Each call gets the passage index i and overwrites the 99 placed there. Rider 5 comes twice, so
// its count is 2 and the longer "Ee" is kept. With the table sorted as 0, 1, 3, 5, the passages
// end at indices 3, 1, 3, 2 and 0. The five calls for horse 7 give one entry with count 5.
TEST(AddJk, CalledDirectlyWithBibNumbersLeavesIndicesInThePassages) {
    auto c = std::make_unique<TCompetition>();
    const std::vector<std::pair<int32_t, std::string>> riders{
        {5, "E"}, {1, "A"}, {5, "Ee"}, {3, "C"}, {0, "Z"}};
    for (int32_t i = 0; i < static_cast<int32_t>(riders.size()); ++i) {
        // Whatever a passage held before, it ends with indices.
        c->Passes[i].Jk = 99;
        c->Passes[i].Cv = 99;
        AddJk(*c, riders[i].first, riders[i].second, i);
        AddCv(*c, 7, "H", i);
    }
    c->NbPass = static_cast<int32_t>(riders.size());
    EXPECT_EQ(Tables(*c), (TTables{{{0, 1, "Z"}, {1, 1, "A"}, {3, 1, "C"}, {5, 2, "Ee"}},
                                   {{7, 5, "H"}},
                                   {{3, 0}, {1, 0}, {3, 0}, {2, 0}, {0, 0}}}));
}

// Names are cut to 255 bytes on storage. A new name replaces the stored one when its full length
// is at least the stored length. So 260 b's beat 300 a's stored as 255, 255 c's tie and win as the
// later name, and 254 c's lose.
TEST(AddJk, LongestNameWinsAndTheLaterOneOnEqualLength) {
    struct Case {
        std::vector<std::string> names;
        std::string stored;
    };
    const std::string a300(300, 'a');
    const std::string b260(260, 'b');
    for (const auto& [names, stored] : {
             Case{{"Dupont", "Martin", ""}, "Martin"},
             Case{{"Al", "Bernard", "Cy"}, "Bernard"},
             Case{{"", ""}, ""},
             Case{{"", "X"}, "X"},
             // The full length of the new name is compared with the stored (cut) length.
             Case{{a300, b260}, std::string(255, 'b')},
             Case{{a300, std::string(255, 'c')}, std::string(255, 'c')},
             Case{{a300, std::string(254, 'c')}, std::string(255, 'a')},
         }) {
        std::string bytes;
        for (const auto& name : names)
            bytes += "7;" + name + ";1;" + name + "\n";
        const auto c = Parse(bytes);
        ASSERT_EQ(c->NbJk, 1);
        EXPECT_EQ(c->Jks[0].Count, static_cast<int32_t>(names.size()));
        EXPECT_EQ(c->Jks[0].Name.View(), stored) << names.front().substr(0, 10);
        EXPECT_EQ(c->Cvs[0].Name.View(), stored);
    }
}

// The cut is by bytes. 254 'e' plus the first byte of the two-byte character reach 255, and its
// second byte and the "z" are dropped.
TEST(AddJk, LongNamesKeepTheirFirst255Bytes) {
    std::string name300;
    for (int i = 0; i < 300; ++i)
        name300 += static_cast<char>('a' + i % 26);
    // A two-byte character across the limit is cut after its first byte.
    const std::string accented = std::string(254, 'e') + "\xC3\xA9" + "z";
    const auto c = Parse("1;" + name300 + ";2;" + accented + "\r\n");
    EXPECT_EQ(c->Jks[0].Name.View(), name300.substr(0, 255));
    EXPECT_EQ(c->Cvs[0].Name.View(), std::string(254, 'e') + "\xC3");
}

TEST(ParseRunOrder, SkippedOutOfRangeNumberDoesNotMergeRiders) {
    // 4294967308 is 2^32 + 12: keeping its low 32 bits would make it rider 12.
    TReadStats stats;
    const auto c = Parse("12;Dupont;5;Tornado\r\n4294967308;Martin;6;Eclair\r\n", ';', &stats);
    EXPECT_EQ(stats.Skipped, 1);
    EXPECT_EQ(Tables(*c), (TTables{{{12, 1, "Dupont"}}, {{5, 1, "Tornado"}}, {{0, 0}}}));
}

// Reading replaces the tables and clears the pins, but leaves Sep, Deep, Mask, Cost and CostRef as
// they were. The ':' line reads as one passage because the stored separator is the one used.
TEST(ParseRunOrder, EmptiesTheTablesAndKeepsTheSettings) {
    auto c = WorkedOrder(6);
    c->Sep = ':';
    c->Cost = 11;
    c->CostRef = 22;
    c->Passes[0].Pinned = true;
    ParseRunOrder("40:D:9:W\r\n", *c);
    EXPECT_EQ(Tables(*c), (TTables{{{40, 1, "D"}}, {{9, 1, "W"}}, {{0, 0}}}));
    EXPECT_FALSE(c->Passes[0].Pinned) << "a file holds no pins";
    EXPECT_EQ(c->Sep, ':');
    EXPECT_EQ(c->Deep, 6);
    EXPECT_EQ(c->Mask, 63);
    EXPECT_EQ(c->Cost, 11);
    EXPECT_EQ(c->CostRef, 22);
    // Empty text leaves all three tables empty.
    ParseRunOrder("", *c);
    EXPECT_EQ(c->NbPass, 0);
    EXPECT_EQ(c->NbJk, 0);
    EXPECT_EQ(c->NbCv, 0);
}

TEST(ParseRunOrder, VeryLongLinesAndManyLines) {
    // 50 << 20 is 52,428,800 bytes.
    constexpr std::size_t Huge = 50u << 20;
    const std::string next = "\r\n3;b;4;y";
    // A 50 MB name is loaded and cut to 255 bytes.
    auto c = Parse("1;" + std::string(Huge, 'n') + ";2;x" + next);
    EXPECT_EQ(c->NbPass, 2);
    EXPECT_EQ(c->Jks[0].Name.View(), std::string(255, 'n'));
    EXPECT_EQ(c->Jks[1].Num, 3);
    // A 50 MB rider number is no number: its line alone is skipped.
    TReadStats stats;
    c = Parse(std::string(Huge, '5') + ";a;2;x" + next, ';', &stats);
    EXPECT_EQ(stats.Skipped, 1);
    EXPECT_EQ(Tables(*c), (TTables{{{3, 1, "b"}}, {{4, 1, "y"}}, {{0, 0}}}));
    // A 50 MB line without a separator.
    c = Parse(std::string(Huge, ' ') + next, ';', &stats);
    EXPECT_EQ(stats.Lines, 2);
    EXPECT_EQ(c->NbPass, 1);
    // Ten million lines of garbage, then one passage (built a thousand lines at a time).
    std::string thousand;
    // Each "x;" line has a separator but too few fields, so it is refused. 10,000 blocks of 1,000
    // give ten million refused lines, plus the final passage.
    for (int i = 0; i < 1000; ++i)
        thousand += "x;\n";
    std::string garbage;
    // The reserve covers 3,000 bytes per block times 10,000 blocks, plus the 7-byte last line.
    garbage.reserve(thousand.size() * 10'000 + 8);
    for (int i = 0; i < 10'000; ++i)
        garbage += thousand;
    garbage += "1;a;2;b";
    c = Parse(garbage, ';', &stats);
    EXPECT_EQ(stats.Lines, 10'000'001);
    EXPECT_EQ(stats.Skipped, 10'000'000);
    EXPECT_EQ(c->NbPass, 1);
}

// Each passage is written in passage order as rider number, rider name, horse number and horse
// name, joined by Sep and ended with CR LF. Names are written byte for byte with no quoting, so
// blanks and a ';' inside a name stay, and an empty name leaves two separators side by side. A
// changed number such as -2 is written in decimal wherever that rider appears.
TEST(FormatRunOrder, NumbersSeparatorNamesAndCrLf) {
    auto c = WorkedOrder();
    c->Jks[0].Name.Assign(" Dupont ");
    c->Jks[1].Num = -2;
    c->Jks[2].Name.Clear();
    c->Cvs[2].Name.Assign("Tor;nado");
    EXPECT_EQ(FormatRunOrder(*c), "1; Dupont ;1;P1\r\n"
                                  "1; Dupont ;2;P2\r\n"
                                  "-2;P2;1;P1\r\n"
                                  "3;;3;Tor;nado\r\n"
                                  "1; Dupont ;3;Tor;nado\r\n"
                                  "-2;P2;2;P2\r\n");
    c->Sep = '\t';
    // The first 17 bytes are exactly the first line written with tabs.
    EXPECT_EQ(FormatRunOrder(*c).substr(0, 17), "1\t Dupont \t1\tP1\r\n");
    c->NbPass = 0;
    EXPECT_EQ(FormatRunOrder(*c), "");
}

// Parsing the formatted text must rebuild equal tables, and formatting again must give the same
// text. "$10" comes back as 16 in decimal, "Y;y" stays one horse name with each separator, and the
// 300 r's and 270 h's come back as their first 255 bytes.
TEST(FormatRunOrder, ReadsBackTheSameOrderWithEachSeparator) {
    const std::string source =
        "30;C;300;Z\r\n10; A ;100;\r\n-20;;$10;Y;y\r\n10;Aa;100;X\r\n"
        "2147483647;Max;-2147483648;Min\r\n" +
        ("5;" + std::string(300, 'r') + ";6;" + std::string(270, 'h') + "\r\n");
    for (const char sep : {';', '\t', ',', ':'}) {
        std::string bytes = source;
        std::replace(bytes.begin(), bytes.end(), ';', sep);
        const auto first = Parse(bytes, sep);
        ASSERT_EQ(first->NbPass, 6);
        const auto again = Parse(FormatRunOrder(*first), sep);
        EXPECT_EQ(Tables(*again), Tables(*first)) << int(sep);
        EXPECT_EQ(FormatRunOrder(*again), FormatRunOrder(*first));
    }
    // The seeds cycle through the four separators, and the passage counts run 1 + seed * 13 % 256.
    // For example, seed 19 gives 1 + 247 = 248 passages.
    for (uint32_t seed = 0; seed < 20; ++seed) {
        std::mt19937 rng(seed);
        auto generated = std::make_unique<TCompetition>();
        generated->Sep = ",;\t:"[seed % 4];
        Generate(*generated, 1 + static_cast<int32_t>(seed * 13 % 256), rng);
        const auto back = Parse(FormatRunOrder(*generated), generated->Sep);
        EXPECT_EQ(Tables(*back), Tables(*generated)) << seed;
    }
}

// A separator in a horse name does no harm, because that field runs to the line end. One in a
// rider name shifts the fields, so "pont" stands where the horse number goes and the line is
// refused.
TEST(FormatRunOrder, OnlyARiderNameHoldingTheSeparatorSpoilsTheReading) {
    auto horseComma = Parse("1;Dupont;2;Tor,nado\r\n", ';');
    horseComma->Sep = ',';
    EXPECT_EQ(Tables(*Parse(FormatRunOrder(*horseComma), ',')), Tables(*horseComma));
    auto riderComma = Parse("1;Du,pont;2;Tornado\r\n", ';');
    riderComma->Sep = ',';
    EXPECT_EQ(FormatRunOrder(*riderComma), "1,Du,pont,2,Tornado\r\n");
    EXPECT_EQ(Parse(FormatRunOrder(*riderComma), ',')->NbPass, 0) << "pont is no horse number";
}

TEST(CheckReadBack, FindsTheFirstLineThatWouldNotReadBackAndWhy) {
    struct Case {
        std::string file; // read with ';'
        char sep;         // the separator chosen since
        std::string name; // put as passage 2's horse name when not empty
        TReadBackFault fault;
        int32_t line;
        TRole role;
    };
    const std::string two = "1;Dupont;2;Tornado\r\n3;Du,pont;4;Eclair\r\n";
    for (const auto& [file, sep, name, fault, line, role] : {
             Case{two, ';', "", TReadBackFault::None, 0, TRole::Rider},
             Case{two, ',', "", TReadBackFault::SeparatorInRiderName, 2, TRole::Rider},
             Case{two, ':', "", TReadBackFault::None, 0, TRole::Rider},
             // A horse's name may hold the separator: it runs to the end of the line.
             Case{"1;Dupont;2;Tor,nado\r\n", ',', "", TReadBackFault::None, 0, TRole::Rider},
             // A tab file whose names hold ";", saved after choosing ";".
             Case{"1\tDupont; Marie\t10\tJappeloup\r\n", ';', "",
                  TReadBackFault::SeparatorInRiderName, 1, TRole::Rider},
             // The same rider earlier in the order: the first line that reads back otherwise.
             Case{"7;A,b;1;X\r\n2;B;2;Y\r\n7;A;3;Z\r\n", ',', "",
                  TReadBackFault::SeparatorInRiderName, 1, TRole::Rider},
             Case{two, ';', "Ecl\nair", TReadBackFault::LineBreakInName, 2, TRole::Horse},
             Case{two, ';', "Eclair\r", TReadBackFault::LineBreakInName, 2, TRole::Horse},
             Case{two, ';',
                  "Ecl\x1A"
                  "air",
                  TReadBackFault::CtrlZInName, 2, TRole::Horse},
             Case{"", ';', "", TReadBackFault::None, 0, TRole::Rider},
         }) {
        // A file holding a tab is read with tabs, and any other with ';'. Sep is then changed to
        // the separator chosen since, which is the one FormatRunOrder writes with.
        auto c = Parse(file, file.find('\t') != std::string::npos ? '\t' : ';');
        c->Sep = sep;
        if (!name.empty()) c->Cvs[c->Passes[1].Cv].Name.Assign(name);
        const TReadBack r = CheckReadBack(*c, FormatRunOrder(*c));
        SCOPED_TRACE(testing::PrintToString(file) + " " + std::string(1, sep));
        EXPECT_EQ(r.Fault, fault);
        EXPECT_EQ(r.Line, line);
        EXPECT_EQ(r.Role, role);
    }
    // ReadBackText spells a tab separator as the word "tab", and any other separator as the
    // character itself.
    EXPECT_EQ(ReadBackText({TReadBackFault::SeparatorInRiderName, 12, TRole::Rider}, ';'),
              "the rider's name on line 12 holds the separator ;");
    EXPECT_EQ(ReadBackText({TReadBackFault::SeparatorInRiderName, 3, TRole::Rider}, '\t'),
              "the rider's name on line 3 holds the separator tab");
    EXPECT_EQ(ReadBackText({TReadBackFault::LineBreakInName, 2, TRole::Horse}, ';'),
              "the horse's name on line 2 holds a line break");
    EXPECT_EQ(ReadBackText({TReadBackFault::Other, 5, TRole::Rider}, ';'),
              "line 5 does not read back as it is written");
}

// However the bytes are cut into pieces, feeding them to the reader and then calling Finish must
// give the same tables and every statistic that one whole Parse with ';' gives. The inputs cover
// mixed line ends, Ctrl-Z, the 255-byte limits, more than 256 passages, the byte-order mark, part
// of a mark, a start-list header and lines meant for other separators.
TEST(RunOrderReader, PiecesOfAnySizeReadAsTheWhole) {
    std::string many;
    for (int i = 0; i < 260; ++i)
        many += std::to_string(i % 40) + ";R" + std::to_string(i) + ";" + std::to_string(i % 7) +
                (i % 3 == 0 ? ";H\r" : ";H\r\n");
    const std::string inputs[] = {
        "1;a;1;x\r\n2;b;2;y\n3;c;3;z\r4;d;4;w",
        "1;a;1;x\n\r\r\n\r2;b;2;y\r",
        "Cavalier;Nom;Cheval;Nom\r\n12; Du pont ;5;Tor;na;do\r\n;x;1;y\r\n1;;2;\r\n",
        "1;a;1;x\r\x1A\n2;b;2;y",
        "1;a;1;x\x1A",
        "7;" + std::string(254, 'a') + ";1;" + std::string(256, 'b') + "\r\n7;" +
            std::string(300, 'c') + ";1;h\r\n7;" + std::string(255, 'd') + ";1;" +
            std::string(255, 'e'),
        std::string(255, ' ') + "1;a;1;x\r\n" + std::string(256, '0') + "2;b;2;y\r\n3;c;" +
            std::string(254, ' ') + "3;z",
        many,
        many + "\x1A",
        "\xEF\xBB\xBF" + many + "\x1A\r\n\x1A\n# fin",
        "\xEF\xBB"
        "1;a;1;x\r\nheader\r\n \r\n2;b;2;y",
        "\xEF\xBB\xBFN\xC2\xB0,Heure,Dossard cavalier,Cavalier,Dossard cheval,Cheval,\xC3\x89"
        "cart cavalier,\xC3\x89"
        "cart cheval\r\n1,08:00:00,1,A,1,X,,\r\n",
        "a:b:1:c\n2\t;x\t3\t;y\n1,a,1,b\n",
    };
    std::mt19937 rng(7);
    for (const std::string& input : inputs) {
        TReadStats wholeStats;
        const auto whole = Parse(input, ';', &wholeStats);
        // In two pieces split at every byte, one byte at a time, and in random pieces.
        std::vector<std::vector<std::size_t>> cuts;
        // These are single cuts at every position, so the pieces include an empty first or last
        // piece. Inputs over 2000 bytes are cut only every 97 bytes.
        for (std::size_t i = 0; i <= input.size(); i += input.size() > 2000 ? 97 : 1)
            cuts.push_back({i});
        cuts.emplace_back();
        for (std::size_t i = 1; i < input.size(); ++i)
            cuts.back().push_back(i);
        for (int round = 0; round < 20; ++round) {
            std::vector<std::size_t> random;
            // The random cut lists always start at 0, so the first piece fed is empty, and the
            // later gaps run from 1 to 300 bytes.
            for (std::size_t i = 0; i < input.size(); i += 1 + rng() % 300)
                random.push_back(i);
            cuts.push_back(random);
        }
        for (const auto& at : cuts) {
            auto c = std::make_unique<TCompetition>();
            TRunOrderReader reader(*c);
            std::size_t from = 0;
            for (const std::size_t to : at) {
                reader.Feed(std::string_view(input).substr(from, to - from));
                from = to;
            }
            // The remainder after the last cut is fed as well, even when it is empty.
            reader.Feed(std::string_view(input).substr(from));
            reader.Finish();
            const std::string where = testing::PrintToString(at).substr(0, 60);
            ASSERT_EQ(Tables(*c), Tables(*whole)) << input.substr(0, 20) << " cut at " << where;
            EXPECT_EQ(reader.Stats().Lines, wholeStats.Lines) << where;
            EXPECT_EQ(reader.Stats().Skipped, wholeStats.Skipped) << where;
            EXPECT_EQ(reader.Stats().UnreadPassages, wholeStats.UnreadPassages) << where;
            EXPECT_EQ(reader.Stats().SkippedText, wholeStats.SkippedText) << where;
            EXPECT_EQ(reader.Stats().FirstSkipped, wholeStats.FirstSkipped) << where;
            EXPECT_EQ(reader.Stats().TextAfterCtrlZ, wholeStats.TextAfterCtrlZ) << where;
            EXPECT_EQ(reader.Stats().StartList, wholeStats.StartList) << where;
            EXPECT_EQ(reader.Stats().PassagesBySep, wholeStats.PassagesBySep) << where;
        }
    }
}

// Feed returns true while the reader still wants bytes. After the 256th passage, line ends and
// Ctrl-Z bytes keep it waiting. Any other byte ends the reading: before a Ctrl-Z it sets
// UnreadPassages, even for "#" or a NUL that would never read as a passage, and after a Ctrl-Z it
// sets TextAfterCtrlZ. None of the bytes after the 256th passage adds to Lines.
TEST(RunOrderReader, StopsWantingBytesWhereTheOrderStops) {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += std::to_string(i) + ";R;1;H\r\n";
    // After a Ctrl-Z the reading goes on only until it knows whether text follows it.
    for (const auto& [after, ended, unread, textAfter] :
         std::vector<std::tuple<std::string, bool, bool, bool>>{
             {"", false, false, false},
             {"\r\n\r", false, false, false},
             {"\x1A", false, false, false},
             {"\r\n\x1A\r\n\x1A", false, false, false},
             {std::string("\x1A\0", 2), true, false, true},
             {"\x1A\n257;R;1;H", true, false, true},
             {"\n257;R;1;H", true, true, false},
             {std::string(1, '\0'), true, true, false},
             {"#", true, true, false}}) {
        auto c = std::make_unique<TCompetition>();
        TRunOrderReader reader(*c);
        EXPECT_EQ(reader.Feed(bytes + after), !ended) << testing::PrintToString(after);
        EXPECT_EQ(reader.Ended(), ended);
        reader.Finish();
        EXPECT_EQ(reader.Stats().UnreadPassages, unread) << testing::PrintToString(after);
        EXPECT_EQ(reader.Stats().TextAfterCtrlZ, textAfter) << testing::PrintToString(after);
        EXPECT_EQ(reader.Stats().Lines, 256);
        EXPECT_EQ(c->NbPass, 256);
    }
    // Before the 256th passage only a Ctrl-Z ends the reading.
    auto c = std::make_unique<TCompetition>();
    TRunOrderReader reader(*c);
    // A line of 100,000 NUL bytes is only a refused line, so the reader keeps asking for bytes.
    EXPECT_TRUE(reader.Feed(std::string(100000, '\0') + "\n1;a;1;b\n"));
    // The Ctrl-Z in the middle of the line ends the reading. "2;b" becomes the third counted line
    // and is refused for having too few fields, and the rest is never read.
    EXPECT_FALSE(reader.Feed("2;b\x1A;2;c\n"));
    EXPECT_EQ(reader.Stats().Lines, 3);
    EXPECT_EQ(c->NbPass, 1);
}

// Line counts have no bound but the input's length: 2^31 lines are 2 GB of line ends.
static_assert(std::is_same_v<decltype(TReadStats::Lines), int64_t> &&
              std::is_same_v<decltype(TReadStats::Skipped), int64_t>);
