#include "csv/runorder_reader.h"

#include <algorithm>

namespace {

constexpr char CtrlZ = 26;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The first byte that ends a line or the file, or the size when there is none.
std::size_t LineEnd(std::string_view bytes, std::size_t from) {
    for (std::size_t i = from; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        if (ch == '\n' || ch == '\r' || ch == CtrlZ) return i;
    }
    return bytes.size();
}

// A number field as ParseBibNumber reads it; a field longer than it may be is refused unread.
bool FieldNumber(const TFieldHead& field, int32_t& value) {
    return field.FullLength() <= MaxNumberField && ParseBibNumber(field.Kept(), value);
}

} // namespace

void TFieldHead::Append(std::string_view bytes) {
    if (Length < Capacity) {
        const std::size_t room = Capacity - static_cast<std::size_t>(Length);
        const std::size_t n = std::min(room, bytes.size());
        std::copy_n(bytes.data(), n, Bytes.data() + Length);
    }
    Length += bytes.size();
}

std::string_view TFieldHead::Kept() const {
    return {Bytes.data(), static_cast<std::size_t>(std::min<uint64_t>(Length, Capacity))};
}

void TRunOrderReader::TSeparatorProbe::Take(std::string_view part) {
    for (;;) {
        const std::size_t sep = Field < 3 ? part.find(Sep) : std::string_view::npos;
        const std::string_view field = part.substr(0, sep);
        if (Field == 0) JkNum.Append(field);
        if (Field == 2) CvNum.Append(field);
        if (sep == std::string_view::npos) return;
        part.remove_prefix(sep + 1);
        ++Field;
    }
}

bool TRunOrderReader::TSeparatorProbe::EndLine() {
    int32_t jk = 0;
    int32_t cv = 0;
    const bool passage = Field == 3 && FieldNumber(JkNum, jk) && FieldNumber(CvNum, cv);
    Field = 0;
    JkNum.Clear();
    CvNum.Clear();
    return passage;
}

TRunOrderReader::TRunOrderReader(TCompetition& c) : Comp(c) {
    Comp.NbPass = 0;
    Comp.NbJk = 0;
    Comp.NbCv = 0;
    for (std::size_t i = 0; i < Probes.size(); ++i)
        Probes[i].Sep = RunOrderSeparators[i];
}

std::size_t TRunOrderReader::SkipByteOrderMark(std::string_view bytes) {
    std::size_t pos = 0;
    while (MarkBytes < ByteOrderMark.size() && pos < bytes.size()) {
        if (bytes[pos] != ByteOrderMark[MarkBytes]) {
            // No mark after all: the bytes taken for one begin the first line.
            MarkDone = true;
            if (MarkBytes > 0) {
                LineOpen = true;
                Take(ByteOrderMark.substr(0, MarkBytes));
            }
            return pos;
        }
        ++MarkBytes;
        ++pos;
    }
    MarkDone = MarkBytes == ByteOrderMark.size();
    return pos;
}

bool TRunOrderReader::Feed(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size() && Phase != TPhase::Ended) {
        if (!MarkDone) {
            pos += SkipByteOrderMark(bytes.substr(pos));
            continue;
        }
        if (Phase == TPhase::AfterLastPassage) {
            pos += LookPastLastPassage(bytes.substr(pos));
            continue;
        }
        if (Phase == TPhase::AfterCtrlZ) {
            pos += LookPastCtrlZ(bytes.substr(pos));
            continue;
        }
        // CR LF is one line end; LF CR is two.
        if (CrPending) {
            CrPending = false;
            if (bytes[pos] == '\n') {
                ++pos;
                continue;
            }
        }
        const std::size_t end = LineEnd(bytes, pos);
        if (end > pos) {
            LineOpen = true;
            Take(bytes.substr(pos, end - pos));
        }
        if (end == bytes.size()) break; // the line goes on in the next bytes
        pos = end + 1;
        if (bytes[end] == CtrlZ) {
            // The bytes before a Ctrl-Z on its line still form a line; nothing after it is
            // read, only looked at for text that a rewrite would lose.
            if (LineOpen) EndLine();
            if (Phase != TPhase::Ended) Phase = TPhase::AfterCtrlZ;
            continue;
        }
        EndLine();
        CrPending = bytes[end] == '\r';
    }
    return Phase != TPhase::Ended;
}

void TRunOrderReader::Finish() {
    // The input was the start of a byte-order mark and nothing else: that is its first line.
    if (!MarkDone && MarkBytes > 0) {
        LineOpen = true;
        Take(ByteOrderMark.substr(0, MarkBytes));
    }
    if (Phase == TPhase::Lines && LineOpen) EndLine();
    Phase = TPhase::Ended;
}

void TRunOrderReader::Take(std::string_view part) {
    if (Counts.Lines == 0) FirstLine.Append(part);
    if (Comp.NbPass == 0)
        for (TSeparatorProbe& probe : Probes)
            probe.Take(part);
    // The horse name, the last field, runs to the end of the line, separators included.
    while (Field < 3) {
        const std::size_t sep = part.find(Comp.Sep);
        if (sep == std::string_view::npos) break;
        Fields[Field].Append(part.substr(0, sep));
        part.remove_prefix(sep + 1);
        ++Field;
    }
    Fields[Field].Append(part);
}

void TRunOrderReader::EndLine() {
    ++Counts.Lines;
    if (Comp.NbPass == 0)
        for (std::size_t i = 0; i < Probes.size(); ++i)
            if (Probes[i].EndLine() && Counts.PassagesBySep[i] < MaxPass) ++Counts.PassagesBySep[i];
    int32_t jk = 0;
    int32_t cv = 0;
    if (Counts.Lines == 1 && FirstLine.FullLength() <= FirstLine.Capacity &&
        IsStartListHeader(FirstLine.Kept())) {
        // A start list's CSV is no running order: nothing of it is read as one.
        Counts.StartList = true;
        ++Counts.Skipped;
        Phase = TPhase::Ended;
    } else if (Field == 3 && FieldNumber(Fields[0], jk) && FieldNumber(Fields[2], cv)) {
        const int32_t k = Comp.NbPass++;
        // Pins belong to the window's session, never to a file.
        Comp.Passes[k].Pinned = false;
        AddJk(Comp, jk, Fields[1].Kept(), Fields[1].FullLength(), k);
        AddCv(Comp, cv, Fields[3].Kept(), Fields[3].FullLength(), k);
    } else {
        ++Counts.Skipped;
        if (LineOpen) {
            if (static_cast<std::size_t>(Counts.SkippedText) < Counts.FirstSkipped.size())
                Counts.FirstSkipped[static_cast<std::size_t>(Counts.SkippedText)] = Counts.Lines;
            ++Counts.SkippedText;
        }
    }
    for (TFieldHead& f : Fields)
        f.Clear();
    Field = 0;
    LineOpen = false;
    if (Comp.NbPass == MaxPass && Phase == TPhase::Lines) Phase = TPhase::AfterLastPassage;
}

std::size_t TRunOrderReader::LookPastLastPassage(std::string_view bytes) {
    const std::size_t other = bytes.find_first_not_of("\r\n");
    if (other == std::string_view::npos) return bytes.size();
    if (bytes[other] == CtrlZ) {
        Phase = TPhase::AfterCtrlZ;
    } else {
        Counts.UnreadPassages = true;
        Phase = TPhase::Ended;
    }
    return other + 1;
}

std::size_t TRunOrderReader::LookPastCtrlZ(std::string_view bytes) {
    constexpr char NoText[] = {'\r', '\n', CtrlZ};
    const std::size_t text = bytes.find_first_not_of(std::string_view(NoText, sizeof NoText));
    if (text == std::string_view::npos) return bytes.size();
    Counts.TextAfterCtrlZ = true;
    Phase = TPhase::Ended;
    return text + 1;
}
