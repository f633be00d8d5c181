// Fuzzes the whole reader: the first byte picks the separator, the rest is the file. Checks the
// tables and what the reading left behind against a plain reading built on std::map, the tables'
// invariants, that the stream reader fed the file in pieces of random sizes reads what it reads
// in one piece, and that writing the tables and reading them back changes nothing.
//   build/fuzz/fuzz/run_order_fuzz -max_total_time=60 -len_control=0 fuzz/corpus/run_order
#include "csv/runorder.h"
#include "csv/runorder_reader.h"
#include "tests/support/tables.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

// The reader done the plain way: line ends made uniform first, participants in ordered maps.
struct TReference {
    struct TEntry {
        int32_t Count = 0;
        std::string Name;
    };
    std::map<int32_t, TEntry> Riders;
    std::map<int32_t, TEntry> Horses;
    std::vector<std::pair<int32_t, int32_t>> Passes; // bib numbers
    int64_t Lines = 0;
    int64_t Skipped = 0;
    int64_t SkippedText = 0;
    std::vector<int64_t> FirstSkipped;
    bool UnreadPassages = false; // a line with any byte follows the 256th passage
    bool TextAfterCtrlZ = false; // a byte other than CR, LF, Ctrl-Z follows the first Ctrl-Z
    bool StartList = false;      // the first line is a start list's header
    std::array<int32_t, RunOrderSeparators.size()> PassagesBySep{};
};

void Meet(std::map<int32_t, TReference::TEntry>& table, int32_t num, std::string_view name) {
    TReference::TEntry& e = table[num];
    ++e.Count;
    if (name.size() >= e.Name.size()) e.Name = name.substr(0, MaxNameLen);
}

TReference ReadPlainly(std::string_view bytes, char sep) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const std::size_t ctrlZ = bytes.find('\x1A');
    const bool textAfter = ctrlZ != std::string_view::npos &&
                           bytes.find_first_not_of("\r\n\x1A", ctrlZ) != std::string_view::npos;
    bytes = bytes.substr(0, ctrlZ);
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            text += bytes[i];
            continue;
        }
        text += '\n';
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    }
    std::vector<std::string_view> lines;
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    TReference ref;
    for (const std::string_view line : lines) {
        if (ref.Passes.size() == MaxPass) {
            ref.UnreadPassages = ref.UnreadPassages || !line.empty();
            continue;
        }
        ++ref.Lines;
        if (ref.Passes.empty())
            for (std::size_t i = 0; i < RunOrderSeparators.size(); ++i) {
                TRunOrderLine probe;
                if (ParseRunOrderLine(line, RunOrderSeparators[i], probe) &&
                    ref.PassagesBySep[i] < MaxPass)
                    ++ref.PassagesBySep[i];
            }
        if (ref.Lines == 1 && IsStartListHeader(line)) {
            ref.StartList = true;
            ++ref.Skipped;
            return ref;
        }
        TRunOrderLine f;
        if (!ParseRunOrderLine(line, sep, f)) {
            ++ref.Skipped;
            if (!line.empty()) {
                if (ref.FirstSkipped.size() < SkippedLinesKept)
                    ref.FirstSkipped.push_back(ref.Lines);
                ++ref.SkippedText;
            }
            continue;
        }
        Meet(ref.Riders, f.JkNum, f.JkName);
        Meet(ref.Horses, f.CvNum, f.CvName);
        ref.Passes.emplace_back(f.JkNum, f.CvNum);
    }
    // The reader looks past a Ctrl-Z only when it did not stop on passages left unread.
    ref.TextAfterCtrlZ = textAfter && !ref.UnreadPassages;
    return ref;
}

// The same reading fed in pieces whose sizes a small generator draws from the input itself.
void CheckInPieces(std::string_view bytes, const TCompetition& whole, const TReadStats& stats,
                   TCompetition& pieces) {
    uint64_t state = 0x9E3779B97F4A7C15u ^ bytes.size();
    for (const char ch : bytes.substr(0, 16))
        state = state * 31 + static_cast<unsigned char>(ch);
    TRunOrderReader reader(pieces);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Mostly small pieces, so that lines and line ends are cut everywhere; now and then big.
        const std::size_t size = state % 8 == 0 ? state % 4096 : state % 9;
        const bool more = reader.Feed(bytes.substr(pos, size));
        pos += size;
        Check(more == !reader.Ended(), "Feed tells whether the reading goes on");
        if (!more) break;
    }
    reader.Finish();
    const TReadStats& s = reader.Stats();
    Check(s.Lines == stats.Lines && s.Skipped == stats.Skipped &&
              s.UnreadPassages == stats.UnreadPassages && s.SkippedText == stats.SkippedText &&
              s.FirstSkipped == stats.FirstSkipped && s.TextAfterCtrlZ == stats.TextAfterCtrlZ &&
              s.StartList == stats.StartList && s.PassagesBySep == stats.PassagesBySep,
          "same counts in pieces as in one piece");
    Check(Tables(pieces) == Tables(whole), "same tables and order in pieces as in one piece");
}

bool SameAsReference(const std::map<int32_t, TReference::TEntry>& ref,
                     const TParticipantTable& table, int32_t count) {
    if (static_cast<std::size_t>(count) != ref.size()) return false;
    int32_t i = 0;
    for (const auto& [num, e] : ref) {
        if (table[i].Num != num || table[i].Count != e.Count || table[i].Name.View() != e.Name)
            return false;
        ++i;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const auto first = std::make_unique<TCompetition>();
    static const auto again = std::make_unique<TCompetition>();
    static const auto pieces = std::make_unique<TCompetition>();
    first->Sep = again->Sep = pieces->Sep = ";\t,:"[data[0] & 3];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    TReadStats stats;
    ParseRunOrder(bytes, *first, &stats);
    Check(first->NbPass <= MaxPass && stats.Lines - stats.Skipped == first->NbPass,
          "lines and passages");
    Check(stats.Skipped >= 0 && stats.Lines <= static_cast<int64_t>(bytes.size()) + 1,
          "line count");
    const std::string fault = TablesFault(*first);
    Check(fault.empty(), fault.c_str());

    const TReference ref = ReadPlainly(bytes, first->Sep);
    Check(ref.Lines == stats.Lines && ref.Skipped == stats.Skipped,
          "lines as the plain reading counts them");
    Check(ref.UnreadPassages == stats.UnreadPassages, "unread passages as the plain reading sees");
    Check(ref.TextAfterCtrlZ == stats.TextAfterCtrlZ,
          "text after a Ctrl-Z as the plain reading sees");
    Check(ref.StartList == stats.StartList, "a start list as the plain reading sees");
    Check(ref.SkippedText == stats.SkippedText &&
              std::equal(ref.FirstSkipped.begin(), ref.FirstSkipped.end(),
                         stats.FirstSkipped.begin()),
          "skipped lines with bytes as the plain reading counts them");
    Check(ref.PassagesBySep == stats.PassagesBySep,
          "passages of every separator as the plain reading counts them");
    Check(SameAsReference(ref.Riders, first->Jks, first->NbJk),
          "riders as the plain reading has them");
    Check(SameAsReference(ref.Horses, first->Cvs, first->NbCv),
          "horses as the plain reading has them");
    Check(ref.Passes.size() == static_cast<std::size_t>(first->NbPass),
          "passages as the plain reading has them");
    for (int32_t k = 0; k < first->NbPass; ++k)
        Check(first->Jks[first->Passes[k].Jk].Num == ref.Passes[k].first &&
                  first->Cvs[first->Passes[k].Cv].Num == ref.Passes[k].second,
              "running order as the plain reading has it");

    CheckInPieces(bytes, *first, stats, *pieces);

    // A rider name never holds the separator it was read with, so the order reads back whole.
    const std::string saved = FormatRunOrder(*first);
    TReadStats savedStats;
    ParseRunOrder(saved, *again, &savedStats);
    Check(savedStats.Lines == first->NbPass && savedStats.Skipped == 0,
          "every saved line reads back");
    Check(Tables(*again) == Tables(*first), "same tables and order after a round trip");
    Check(FormatRunOrder(*again) == saved, "same bytes after a round trip");
    return 0;
}
