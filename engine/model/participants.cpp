/*
 * Keeps a participant table sorted by bib number with exact passage counts, and keeps the
 * passages' indices into it valid as entries come and go. A bib's place is found by binary search;
 * inserting or removing an entry shifts the later entries and every passage index pointing at
 * them.
 */
#include "engine/model/participants.h"

#include <algorithm>
#include <cassert>

namespace {

// The place of num in a table sorted by number: where it is, or where it belongs.
int32_t LowerBoundOf(const TParticipantTable& table, int32_t count, int32_t num) {
    const auto* end = table.data() + count;
    return static_cast<int32_t>(
        std::lower_bound(table.data(), end, num,
                         [](const TParticipant& p, int32_t key) { return p.Num < key; }) -
        table.data());
}

} // namespace

int32_t FindParticipant(const TParticipantTable& table, int32_t count, int32_t num) {
    const int32_t at = LowerBoundOf(table, count, num);
    return at < count && table[at].Num == num ? at : -1;
}

int32_t RegisterParticipant(TCompetition& c, TParticipantTable& table, int32_t& count,
                            int32_t TPassage::*link, int32_t linked,
                            const TParticipantEntry& entry) {
    assert(count < MaxJk && linked >= 0 && linked <= MaxPass);
    const int32_t at = LowerBoundOf(table, count, entry.Num);
    if (at < count && table[at].Num == entry.Num) {
        ++table[at].Count;
        // The full length of the new name counts, even beyond what a name can hold.
        if (entry.Length >= static_cast<uint64_t>(table[at].Name.Size()))
            table[at].Name.Assign(entry.Name);
        return at;
    }
    // Opening a slot at `at` moves every entry from there up by one, so passage indices at or
    // above it rise; inserting bib 5 into 3, 7, 9 puts it at 1, and a passage pointing at 7 goes
    // from 1 to 2.
    std::copy_backward(table.begin() + at, table.begin() + count, table.begin() + count + 1);
    for (int32_t k = 0; k < linked; ++k)
        if (c.Passes[k].*link >= at) ++(c.Passes[k].*link);
    ++count;
    table[at].Count = 1;
    table[at].Num = entry.Num;
    table[at].Name.Assign(entry.Name);
    return at;
}

void ReleaseParticipant(TCompetition& c, TParticipantTable& table, int32_t& count,
                        int32_t TPassage::*link, int32_t i) {
    // Only the last passage of a participant removes it; entries above i then move down and
    // indices above i drop by one.
    if (--table[i].Count > 0) return;
    std::copy(table.begin() + i + 1, table.begin() + count, table.begin() + i);
    --count;
    for (int32_t k = 0; k < c.NbPass; ++k)
        if (c.Passes[k].*link > i) --(c.Passes[k].*link);
}
