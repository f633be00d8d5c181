// What the window says about a file it read or is about to write: what a read did not take,
// what a rewrite would lose, and why an order would not read back.
#pragma once

#include "csv/runorder.h"

#include <QString>

// The phase label after a load: nothing when the whole file was read; "Aucun passage lu" with
// the separator in use (and the one that reads the most, if any, with the page where it is
// chosen) when a file with lines gave no passage; otherwise the lines skipped with their numbers,
// the text after a Ctrl-Z, and the passages after the 256th. Lines break with "\n\r", as the
// engine's texts do.
[[nodiscard]] QString LoadSummaryText(const TCompetition& c, const TReadStats& stats);

// The question before a save replaces the file just read, when that read left something behind:
// how many lines would be lost, and what else.
[[nodiscard]] QString RewriteQuestion(const QString& fileName, const TReadStats& stats);

// Why the order is not saved: the line concerned and its name.
[[nodiscard]] QString ReadBackMessage(const TReadBack& readBack, char sep);
