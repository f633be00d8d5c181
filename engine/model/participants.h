// The rider table and the horse table as a load leaves them: sorted by bib number, one entry per
// number, each counting the passages that point at it. The file's reader and the hand edits keep
// them so through the same functions.
#pragma once

#include "engine/model/competition.h"

#include <cstdint>
#include <string_view>

// The index of the participant with bib number num in a table sorted by number; -1 when absent.
[[nodiscard]] int32_t FindParticipant(const TParticipantTable& table, int32_t count, int32_t num);

// A bib number met on a passage, with its name. Length is the name's full length, of which Name
// may hold only the first bytes (a line of the file is read in pieces and kept in part).
struct TParticipantEntry {
    int32_t Num = 0;
    std::string_view Name;
    uint64_t Length = 0;
};

// One more passage for the participant entry.Num of `table`, whose `count` entries are sorted by
// number. Found, its count grows, and it takes the entry's name when that is at least as long as
// its own (the later one on equal length). Absent, it is inserted at its place with a count of 1,
// and the first `linked` passages, those that already point into the table through `link`, are
// renumbered. Returns its index. The table must have room for one more.
int32_t RegisterParticipant(TCompetition& c, TParticipantTable& table, int32_t& count,
                            int32_t TPassage::*link, int32_t linked,
                            const TParticipantEntry& entry);

// One passage less for participant i of `table`; one left without passages leaves the table, and
// the passages (all NbPass of them) that point above it through `link` are renumbered.
void ReleaseParticipant(TCompetition& c, TParticipantTable& table, int32_t& count,
                        int32_t TPassage::*link, int32_t i);
