/*
 * Turns start-list rows into the text cells every document shows, and cleans the user's texts on
 * the way. StartRowCells, StartBreakCells and RiderStartCells each pick, by TCellForm, between
 * display texts (StartTimeText, OneLine) and data texts (ClockText, ValidUtf8). ValidUtf8 walks
 * the bytes with SequenceLength, replacing each byte that starts no well-formed sequence. OneLine
 * runs ValidUtf8 first, then uses BreaksTheLine to make a space of each character that would break
 * a line or reorder the text.
 */
#include "startlist/startlist_cells.h"

namespace {

// U+FFFD, the replacement character, as UTF-8.
constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at the front of s, 0 when there is none: no overlong
// forms, no surrogates, nothing above U+10FFFF.
std::size_t SequenceLength(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto continuation = [&](std::size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
        return i < s.size() && byte(i) >= lo && byte(i) <= hi;
    };
    const unsigned b0 = byte(0);
    if (b0 < 0x80) return 1;
    // Leads 0xC0 and 0xC1 are left out: they could only encode overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) return continuation(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        // Bounding the second byte removes overlong forms after 0xE0 and the surrogates after
        // 0xED: "\xED\xA0\x80" (U+D800) has 0xA0 > 0x9F, so it returns 0.
        const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned hi = b0 == 0xED ? 0x9F : 0xBF;
        return continuation(1, lo, hi) && continuation(2) ? 3 : 0;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would
        // exceed U+10FFFF.
        const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80;
        const unsigned hi = b0 == 0xF4 ? 0x8F : 0xBF;
        return continuation(1, lo, hi) && continuation(2) && continuation(3) ? 4 : 0;
    }
    // Continuation bytes 0x80–0xBF as a lead, and 0xF5 and above, start no sequence.
    return 0;
}

// Whether the well-formed sequence `c` would break a line or change the direction of the text
// around it: a C0 or C1 control (CSI and OSC among them), DEL, the line and paragraph separators
// U+2028 and U+2029, a bidirectional embedding or override (U+202A to U+202E) or isolate (U+2066
// to U+2069).
bool BreaksTheLine(std::string_view c) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(c[i]); };
    switch (c.size()) {
    case 1:
        return byte(0) < 0x20 || byte(0) == 0x7F;
    case 2:
        // C2 80 to C2 9F are U+0080 to U+009F, the C1 controls.
        return byte(0) == 0xC2 && byte(1) <= 0x9F;
    case 3:
        // E2 80 A8–AE is U+2028 to U+202E; E2 81 A6–A9 is U+2066 to U+2069. Four-byte characters
        // never match.
        return byte(0) == 0xE2 && ((byte(1) == 0x80 && byte(2) >= 0xA8 && byte(2) <= 0xAE) ||
                                   (byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9));
    default:
        return false;
    }
}

} // namespace

std::string StartListHeading(const TStartList& list) {
    return list.Settings.Title.empty() ? std::string(UntitledStartList)
                                       : OneLine(list.Settings.Title);
}

std::vector<std::string> StartListSubheadings(const TStartList& list, const TDocumentOptions& doc) {
    std::vector<std::string> lines = RiderTimesSubheadings(list, doc);
    if (doc.Version == TStartListVersion::Stewards) {
        lines.push_back(GapThresholdsText(list));
        for (const std::string& note : doc.StewardsNotes)
            if (!note.empty()) lines.push_back(OneLine(note));
        // The summary is added only when the list has rows, after the thresholds and the non-empty
        // notes.
        if (!list.Rows.empty()) lines.push_back(StartSummaryText(list));
    }
    return lines;
}

std::vector<std::string> RiderTimesSubheadings(const TStartList& list,
                                               const TDocumentOptions& doc) {
    std::vector<std::string> lines;
    for (const std::string* text : {&list.Settings.Details, &doc.Date})
        if (!text->empty()) lines.push_back(OneLine(*text));
    return lines;
}

TStartCells StartRowCells(const TStartList& list, const TStartRow& row, TCellForm form,
                          char decimal) {
    const bool display = form != TCellForm::Data;
    const auto gap = [&](int32_t seconds, bool below) {
        if (display) return GapCellText(seconds, below);
        return seconds == NoGap ? std::string() : GapMinutesText(seconds, decimal);
    };
    std::string rider = display ? OneLine(row.JkName) : ValidUtf8(row.JkName);
    // A withdrawn start keeps its time and bibs but leaves both gap cells empty.
    if (row.Withdrawn)
        return {std::to_string(row.Line),
                display ? StartTimeText(list, row.Time) : ClockText(row.Time),
                std::to_string(row.JkNum),
                std::string(WithdrawnText) + " – " + rider,
                std::to_string(row.CvNum),
                display ? OneLine(row.CvName) : ValidUtf8(row.CvName),
                {},
                {}};
    return {
        std::to_string(row.Line),    display ? StartTimeText(list, row.Time) : ClockText(row.Time),
        std::to_string(row.JkNum),   std::move(rider),
        std::to_string(row.CvNum),   display ? OneLine(row.CvName) : ValidUtf8(row.CvName),
        gap(row.JkGap, row.JkBelow), gap(row.CvGap, row.CvBelow)};
}

TStartCells StartBreakCells(const TStartList& list, const TStartRow& row, TCellForm form) {
    const auto time = [&](int32_t seconds) {
        return form != TCellForm::Data ? StartTimeText(list, seconds) : ClockText(seconds);
    };
    TStartCells cells;
    // The remaining cells stay empty strings from value-initialisation.
    cells[TimeColumn] = time(BreakStart(list, row));
    cells[BreakTextColumn] = BreakRowText(row.BreakAfter, time(BreakEnd(list, row)));
    return cells;
}

TRiderTimesCells RiderStartCells(const TStartList& list, const TStartRow& row, TCellForm form) {
    const bool display = form != TCellForm::Data;
    const auto name = [&](const std::string& bytes) {
        return display ? OneLine(bytes) : ValidUtf8(bytes);
    };
    return {name(row.JkName),
            std::to_string(row.JkNum),
            display ? StartTimeText(list, row.Time) : ClockText(row.Time),
            std::to_string(row.Line),
            std::to_string(row.CvNum),
            name(row.CvName)};
}

std::string RiderHeadingText(const TStartRow& row) {
    return OneLine(row.JkName) + " (" + std::to_string(row.JkNum) + ")";
}

std::string ValidUtf8(std::string_view bytes) {
    std::string out;
    // Only a hint: each bad byte becomes three bytes, so the output can outgrow the input.
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t n = SequenceLength(bytes);
        // Skipping a single byte means "\xE2\x80" cut at its end gives two U+FFFD: 0xE2 lacks its
        // third byte, then the lone 0x80 starts nothing.
        if (n == 0) {
            out += Replacement;
            bytes.remove_prefix(1);
        } else {
            out += bytes.substr(0, n);
            bytes.remove_prefix(n);
        }
    }
    return out;
}

std::string OneLine(std::string_view bytes) {
    const std::string valid = ValidUtf8(bytes);
    std::string out;
    out.reserve(valid.size());
    for (std::string_view rest = valid; !rest.empty();) {
        // After ValidUtf8, SequenceLength never returns 0 here, so each pass consumes at least one
        // byte.
        const std::string_view c = rest.substr(0, SequenceLength(rest));
        // Each offending character becomes one space, so "\r\n" becomes two spaces.
        if (BreaksTheLine(c))
            out += ' ';
        else
            out += c;
        rest.remove_prefix(c.size());
    }
    return out;
}

int32_t DisplayWidth(std::string_view utf8) {
    int32_t width = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx), so "Léa" (4 bytes) has width
    // 3.
    for (const char ch : utf8)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++width;
    return width;
}
