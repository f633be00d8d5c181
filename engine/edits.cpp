#include "engine/edits.h"

#include <algorithm>

namespace {

bool InUse(const TCompetition& c, int32_t pos) {
    return pos >= 0 && pos < c.NbPass;
}

// The place of num in a table sorted by number: where it is, or where it belongs.
int32_t LowerBoundOf(const TParticipantTable& table, int32_t count, int32_t num) {
    const auto* end = table.data() + count;
    return static_cast<int32_t>(
        std::lower_bound(table.data(), end, num,
                         [](const TParticipant& p, int32_t key) { return p.Num < key; }) -
        table.data());
}

// Finds or inserts the participant num in one table and returns its index; an insertion
// renumbers the passages that point at or above its place. `link` is the passage field that
// points into this table.
int32_t Register(TCompetition& c, TParticipantTable& table, int32_t& count, int32_t TPassage::*link,
                 int32_t num, std::string_view name) {
    const int32_t at = LowerBoundOf(table, count, num);
    if (at < count && table[at].Num == num) {
        ++table[at].Count;
        if (name.size() >= static_cast<std::size_t>(table[at].Name.Size()))
            table[at].Name.Assign(name);
        return at;
    }
    std::copy_backward(table.begin() + at, table.begin() + count, table.begin() + count + 1);
    for (int32_t k = 0; k < c.NbPass; ++k)
        if (c.Passes[k].*link >= at) ++(c.Passes[k].*link);
    ++count;
    table[at].Count = 1;
    table[at].Num = num;
    table[at].Name.Assign(name);
    return at;
}

// One passage less for participant i; one left without passages leaves the table and the
// passages above it are renumbered.
void Release(TCompetition& c, TParticipantTable& table, int32_t& count, int32_t TPassage::*link,
             int32_t i) {
    if (--table[i].Count > 0) return;
    std::copy(table.begin() + i + 1, table.begin() + count, table.begin() + i);
    --count;
    for (int32_t k = 0; k < c.NbPass; ++k)
        if (c.Passes[k].*link > i) --(c.Passes[k].*link);
}

} // namespace

int32_t FindParticipant(const TParticipantTable& table, int32_t count, int32_t num) {
    const int32_t at = LowerBoundOf(table, count, num);
    return at < count && table[at].Num == num ? at : -1;
}

bool MovePassage(TCompetition& c, int32_t from, int32_t to) {
    if (!InUse(c, from) || !InUse(c, to)) return false;
    auto* passes = c.Passes.data();
    if (from < to)
        std::rotate(passes + from, passes + from + 1, passes + to + 1);
    else
        std::rotate(passes + to, passes + from, passes + from + 1);
    return true;
}

bool SetPinned(TCompetition& c, int32_t pos, bool pinned) {
    if (!InUse(c, pos)) return false;
    c.Passes[pos].Pinned = pinned;
    return true;
}

TInsertResult InsertPassage(TCompetition& c, int32_t pos, const TNewPassage& entry) {
    if (c.NbPass >= MaxPass) return TInsertResult::Full;
    if (pos < 0 || pos > c.NbPass) return TInsertResult::BadPosition;
    if (entry.JkNum == -1 || entry.CvNum == -1) return TInsertResult::BadNumber;
    // Registered before the passage exists, so that the renumbering skips it.
    const int32_t jk = Register(c, c.Jks, c.NbJk, &TPassage::Jk, entry.JkNum, entry.JkName);
    const int32_t cv = Register(c, c.Cvs, c.NbCv, &TPassage::Cv, entry.CvNum, entry.CvName);
    std::copy_backward(c.Passes.begin() + pos, c.Passes.begin() + c.NbPass,
                       c.Passes.begin() + c.NbPass + 1);
    ++c.NbPass;
    c.Passes[pos] = TPassage{0, jk, cv, false};
    return TInsertResult::Done;
}

bool WithdrawPassage(TCompetition& c, int32_t pos) {
    if (!InUse(c, pos)) return false;
    const TPassage gone = c.Passes[pos];
    std::copy(c.Passes.begin() + pos + 1, c.Passes.begin() + c.NbPass, c.Passes.begin() + pos);
    --c.NbPass;
    Release(c, c.Jks, c.NbJk, &TPassage::Jk, gone.Jk);
    Release(c, c.Cvs, c.NbCv, &TPassage::Cv, gone.Cv);
    return true;
}
