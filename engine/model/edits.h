// Hand edits of the running order: move, pin, add and withdraw a passage. Each leaves the tables
// as a load would: riders and horses sorted by bib number, exact counts, no participant without
// a passage. None touches Deep, Sep, CostRef or the stored costs; the caller recomputes them.
#pragma once

#include "engine/model/competition.h"
#include "engine/model/participants.h"

#include <string_view>

// Moves the passage at `from` to position `to`, the passages between shifting by one; its pin
// goes with it. False, changing nothing, when either is not a position in use.
bool MovePassage(TCompetition& c, int32_t from, int32_t to);

// Pins or unpins the passage at pos. False when pos is not a position in use.
bool SetPinned(TCompetition& c, int32_t pos, bool pinned);

struct TNewPassage {
    int32_t JkNum = 0;
    std::string_view JkName;
    int32_t CvNum = 0;
    std::string_view CvName;
};

enum class TInsertResult { Done, Full, BadPosition, BadNumber };

// Inserts a passage at pos (0 to NbPass), unpinned. A bib number met again is the same rider or
// horse: its count grows and the longer name is kept (the new one on equal length), as when a
// file is read. -1 is no bib number, as in the file. Refused when MaxPass passages are there.
TInsertResult InsertPassage(TCompetition& c, int32_t pos, const TNewPassage& entry);

// Removes the passage at pos; a rider or horse left without a passage leaves its table. False
// when pos is not a position in use.
bool WithdrawPassage(TCompetition& c, int32_t pos);
