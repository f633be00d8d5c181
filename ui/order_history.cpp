/*
 * Copies the used part of a competition into a compact snapshot and puts it back, and wraps two
 * shown states in an undo step. TOrderStep only holds views and passes them to its Show callback,
 * so what undo and redo change on screen is up to that callback.
 */
#include "ui/order_history.h"

namespace {

// Only the first count rows are read, and each name is copied into a string of its own.
std::vector<TOrderSnapshot::TEntry> Entries(const TParticipantTable& table, int32_t count) {
    std::vector<TOrderSnapshot::TEntry> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        out.push_back({table[i].Count, table[i].Num, std::string(table[i].Name.View())});
    return out;
}

// Fills rows from 0 upward and returns how many it wrote, which the caller stores as the used
// count.
int32_t PutBack(TParticipantTable& table, const std::vector<TOrderSnapshot::TEntry>& entries) {
    int32_t i = 0;
    for (const auto& e : entries) {
        table[i].Count = e.Count;
        table[i].Num = e.Num;
        table[i].Name.Assign(e.Name);
        ++i;
    }
    return i;
}

} // namespace

TOrderSnapshot TakeSnapshot(const TCompetition& c) {
    TOrderSnapshot s;
    s.Jks = Entries(c.Jks, c.NbJk);
    s.Cvs = Entries(c.Cvs, c.NbCv);
    s.Passes.reserve(static_cast<std::size_t>(c.NbPass));
    for (int32_t k = 0; k < c.NbPass; ++k)
        s.Passes.push_back({c.Passes[k].Jk, c.Passes[k].Cv, c.Passes[k].Pinned});
    s.Deep = c.Deep;
    s.CostRef = c.CostRef;
    return s;
}

void RestoreSnapshot(TCompetition& c, const TOrderSnapshot& s) {
    c.NbJk = PutBack(c.Jks, s.Jks);
    c.NbCv = PutBack(c.Cvs, s.Cvs);
    // The count is reset first because each line is written at NbPass, which then advances.
    c.NbPass = 0;
    for (const auto& line : s.Passes)
        c.Passes[c.NbPass++] = TPassage{0, line.Jk, line.Cv, line.Pinned};
    // SetDeep sets the reference to the total at that depth; the step's own comes after it.
    c.SetDeep(s.Deep);
    c.CostRef = s.CostRef;
}

TOrderStep::TOrderStep(const QString& text, TOrderView before, TOrderView after, TShow show)
    : QUndoCommand(text), Before(std::move(before)), After(std::move(after)),
      Show(std::move(show)) {}

void TOrderStep::undo() {
    Show(Before);
}

void TOrderStep::redo() {
    if (Made) Show(After);
    Made = true;
}
