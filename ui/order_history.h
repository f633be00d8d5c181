// The window's history of the order: what a step restores, and the step that undo and redo walk.
#pragma once

#include "engine/model/competition.h"

#include <QString>
#include <QUndoCommand>

#include <functional>
#include <string>
#include <vector>

// What undo restores of the competition: the used entries of the two tables, the order with its
// pins, the depth and the reference cost. Names are kept at their own length, so that a step of
// a few passages takes a few hundred bytes rather than the whole competition's 141 KB.
struct TOrderSnapshot {
    struct TEntry {
        int32_t Count = 0;
        int32_t Num = 0;
        std::string Name;
        bool operator==(const TEntry&) const = default;
    };
    struct TLine {
        int32_t Jk = 0;
        int32_t Cv = 0;
        bool Pinned = false;
        bool operator==(const TLine&) const = default;
    };
    std::vector<TEntry> Jks;
    std::vector<TEntry> Cvs;
    std::vector<TLine> Passes;
    int32_t Deep = DefaultDeep;
    int64_t CostRef = 0;
    bool operator==(const TOrderSnapshot&) const = default;
};

[[nodiscard]] TOrderSnapshot TakeSnapshot(const TCompetition& c);
// Puts a snapshot back: the tables, the order, the depth (with its Mask) and the reference cost.
// The separator stays; the costs are left to the next ShowResults.
void RestoreSnapshot(TCompetition& c, const TOrderSnapshot& s);

// A state as the window showed it: the competition's part, the style of the rider and horse
// lines (a load's or the generator's), the phase text and the chosen passage (-1 for none).
struct TOrderView {
    TOrderSnapshot Order;
    bool LoadedLines = false;
    QString Phase;
    int Current = -1;
};

// One change already made; undo shows the state before it again, redo the state after it.
class TOrderStep : public QUndoCommand {
  public:
    using TShow = std::function<void(const TOrderView&)>;
    TOrderStep(const QString& text, TOrderView before, TOrderView after, TShow show);

    void undo() override;
    // The push that records the step finds it made already; later calls make it again.
    void redo() override;

  private:
    TOrderView Before;
    TOrderView After;
    TShow Show;
    bool Made = false;
};
