/*
 * Copies a competition's tables out for comparison and checks that they hold together. TablesFault
 * first checks NbPass against MaxPass, then the riders and then the horses. Both tables go through
 * the same TableFault, which follows the passage field given as a member pointer. The first fault
 * found comes back as text, and an empty string means none.
 */
#include "tests/support/tables.h"

namespace {

std::vector<TTables::TEntry> Entries(const TParticipantTable& table, int32_t count) {
    std::vector<TTables::TEntry> out;
    for (int32_t i = 0; i < count; ++i)
        out.emplace_back(table[i].Num, table[i].Count, std::string(table[i].Name.View()));
    return out;
}

std::string TableFault(const TCompetition& c, const TParticipantTable& table, int32_t count,
                       int32_t TPassage::*link, const std::string& what) {
    // A table may not have more rows than there are passages, since each row needs at least one
    // passage.
    if (count < 0 || count > c.NbPass)
        return what + ": " + std::to_string(count) + " for " + std::to_string(c.NbPass) +
               " passages";
    std::vector<int32_t> refs(static_cast<std::size_t>(count), 0);
    for (int32_t k = 0; k < c.NbPass; ++k) {
        const int32_t i = c.Passes[k].*link;
        // Every link is checked before any row, so refs is only ever indexed by a valid row.
        if (i < 0 || i >= count)
            return "passage " + std::to_string(k) + " points at " + what + " " + std::to_string(i) +
                   " of " + std::to_string(count);
        ++refs[static_cast<std::size_t>(i)];
    }
    for (int32_t i = 0; i < count; ++i) {
        const std::string entry = what + " " + std::to_string(i);
        // Bibs must be strictly ascending, so a repeated bib is reported as well.
        if (i > 0 && table[i - 1].Num >= table[i].Num)
            return entry + ": bib " + std::to_string(table[i].Num) + " after " +
                   std::to_string(table[i - 1].Num);
        if (table[i].Num == -1) return entry + ": bib -1";
        const int32_t refCount = refs[static_cast<std::size_t>(i)];
        // Count must equal the number of passages pointing at the row and be at least 1, so a row
        // no passage uses is reported.
        if (table[i].Count != refCount || refCount < 1)
            return entry + ": count " + std::to_string(table[i].Count) + " for " +
                   std::to_string(refCount) + " passages";
    }
    return {};
}

} // namespace

TTables Tables(const TCompetition& c) {
    TTables t{Entries(c.Jks, c.NbJk), Entries(c.Cvs, c.NbCv), {}};
    for (int32_t k = 0; k < c.NbPass; ++k)
        t.Passes.emplace_back(c.Passes[k].Jk, c.Passes[k].Cv);
    return t;
}

std::string TablesFault(const TCompetition& c) {
    if (c.NbPass < 0 || c.NbPass > MaxPass)
        return "NbPass " + std::to_string(c.NbPass) + " out of 0 to " + std::to_string(MaxPass);
    std::string fault = TableFault(c, c.Jks, c.NbJk, &TPassage::Jk, "rider");
    // The horses are checked only when the riders show no fault.
    return fault.empty() ? TableFault(c, c.Cvs, c.NbCv, &TPassage::Cv, "horse") : fault;
}
