/*
 * Edits a TCompetition's running order in place. Insert and withdraw keep the rider and horse
 * tables in step through RegisterParticipant and ReleaseParticipant, which shift the passages' Jk
 * and Cv indices as table entries move.
 */
#include "engine/model/edits.h"

#include <algorithm>

namespace {

// A position in use lies in [0, NbPass); NbPass itself is not one, though InsertPassage accepts
// it.
bool InUse(const TCompetition& c, int32_t pos) {
    return pos >= 0 && pos < c.NbPass;
}

} // namespace

bool MovePassage(TCompetition& c, int32_t from, int32_t to) {
    if (!InUse(c, from) || !InUse(c, to)) return false;
    // Rotating moves whole passages, pins included: from 1 to 3 turns A B C D into A C D B, and
    // from 3 to 1 turns it into A D B C.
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
    const int32_t jk = RegisterParticipant(c, c.Jks, c.NbJk, &TPassage::Jk, c.NbPass,
                                           {entry.JkNum, entry.JkName, entry.JkName.size()});
    const int32_t cv = RegisterParticipant(c, c.Cvs, c.NbCv, &TPassage::Cv, c.NbPass,
                                           {entry.CvNum, entry.CvName, entry.CvName.size()});
    // Shifts [pos, NbPass) one place right; the MaxPass check above makes sure the slot at NbPass
    // exists.
    std::copy_backward(c.Passes.begin() + pos, c.Passes.begin() + c.NbPass,
                       c.Passes.begin() + c.NbPass + 1);
    ++c.NbPass;
    c.Passes[pos] = TPassage{0, jk, cv, false};
    return TInsertResult::Done;
}

bool WithdrawPassage(TCompetition& c, int32_t pos) {
    if (!InUse(c, pos)) return false;
    // Copied before the shift overwrites the slot.
    const TPassage gone = c.Passes[pos];
    std::copy(c.Passes.begin() + pos + 1, c.Passes.begin() + c.NbPass, c.Passes.begin() + pos);
    --c.NbPass;
    // Released after NbPass drops, so the renumbering walks only the passages that remain.
    ReleaseParticipant(c, c.Jks, c.NbJk, &TPassage::Jk, gone.Jk);
    ReleaseParticipant(c, c.Cvs, c.NbCv, &TPassage::Cv, gone.Cv);
    return true;
}
