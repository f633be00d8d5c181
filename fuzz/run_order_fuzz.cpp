// Fuzzes the whole reader: the first byte picks the separator, the rest is the file. Checks the
// tables against a plain reading built on std::map, their invariants, and that writing them and
// reading them back changes nothing.
//   build/fuzz/fuzz/run_order_fuzz -max_total_time=60 fuzz/corpus/run_order
#include "runorder.h"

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

void CheckTable(const TCompetition& c, const std::array<TParticipant, MaxJk>& table, int32_t count,
                int32_t TPassage::*link) {
    Check(count >= 0 && count <= c.NbPass, "participant count");
    std::vector<int32_t> refs(static_cast<std::size_t>(count), 0);
    for (int32_t k = 0; k < c.NbPass; ++k) {
        const int32_t i = c.Passes[k].*link;
        Check(i >= 0 && i < count, "passage index in range");
        ++refs[static_cast<std::size_t>(i)];
    }
    for (int32_t i = 0; i < count; ++i) {
        Check(i == 0 || table[i - 1].Num < table[i].Num, "bib numbers ascending and unique");
        Check(table[i].Num != -1, "no bib number -1");
        Check(table[i].Count == refs[static_cast<std::size_t>(i)] && table[i].Count >= 1,
              "exact counts");
    }
}

bool SameTable(const std::array<TParticipant, MaxJk>& a, const std::array<TParticipant, MaxJk>& b,
               int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (a[i].Num != b[i].Num || a[i].Count != b[i].Count ||
            a[i].Name.View() != b[i].Name.View())
            return false;
    return true;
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
    int32_t Lines = 0;
    int32_t Skipped = 0;
};

void Meet(std::map<int32_t, TReference::TEntry>& table, int32_t num, std::string_view name) {
    TReference::TEntry& e = table[num];
    ++e.Count;
    if (name.size() >= e.Name.size()) e.Name = name.substr(0, MaxNameLen);
}

TReference ReadPlainly(std::string_view bytes, char sep) {
    bytes = bytes.substr(0, bytes.find('\x1A'));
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
        if (ref.Passes.size() == MaxPass) break;
        ++ref.Lines;
        TRunOrderLine f;
        if (!ParseRunOrderLine(line, sep, f)) {
            ++ref.Skipped;
            continue;
        }
        Meet(ref.Riders, f.JkNum, f.JkName);
        Meet(ref.Horses, f.CvNum, f.CvName);
        ref.Passes.emplace_back(f.JkNum, f.CvNum);
    }
    return ref;
}

bool SameAsReference(const std::map<int32_t, TReference::TEntry>& ref,
                     const std::array<TParticipant, MaxJk>& table, int32_t count) {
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
    first->Sep = again->Sep = ";\t,:"[data[0] & 3];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    TReadStats stats;
    ParseRunOrder(bytes, *first, &stats);
    Check(first->NbPass <= MaxPass && stats.Lines - stats.Skipped == first->NbPass,
          "lines and passages");
    Check(stats.Skipped >= 0 && stats.Lines <= static_cast<int64_t>(bytes.size()) + 1,
          "line count");
    CheckTable(*first, first->Jks, first->NbJk, &TPassage::Jk);
    CheckTable(*first, first->Cvs, first->NbCv, &TPassage::Cv);

    const TReference ref = ReadPlainly(bytes, first->Sep);
    Check(ref.Lines == stats.Lines && ref.Skipped == stats.Skipped,
          "lines as the plain reading counts them");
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

    // A rider name never holds the separator it was read with, so the order reads back whole.
    const std::string saved = FormatRunOrder(*first);
    TReadStats savedStats;
    ParseRunOrder(saved, *again, &savedStats);
    Check(savedStats.Lines == first->NbPass && savedStats.Skipped == 0,
          "every saved line reads back");
    Check(again->NbPass == first->NbPass && again->NbJk == first->NbJk &&
              again->NbCv == first->NbCv,
          "same counts after a round trip");
    for (int32_t k = 0; k < first->NbPass; ++k)
        Check(again->Passes[k].Jk == first->Passes[k].Jk &&
                  again->Passes[k].Cv == first->Passes[k].Cv,
              "same order after a round trip");
    Check(SameTable(first->Jks, again->Jks, first->NbJk) &&
              SameTable(first->Cvs, again->Cvs, first->NbCv),
          "same tables after a round trip");
    Check(FormatRunOrder(*again) == saved, "same bytes after a round trip");
    return 0;
}
