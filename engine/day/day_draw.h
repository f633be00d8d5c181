// The fair draw of a day: every class in a random order from a seed that the stewards' list shows
// and the day file keeps, so that anyone can check it; the same seed gives the same draw.
#pragma once

#include "engine/model/show_day.h"

#include <cstdint>

// Shuffles the entries of every class (pinned entries stay at their places) with MT19937 seeded
// by `seed` (not 0), class after class in the day's order, and keeps each class's order as its
// draw (TDayClass::Drawn) and the seed (TShowDay::DrawSeed).
void DrawDay(TShowDay& day, uint32_t seed);

// How many entries of class k stand elsewhere than the draw put them: 0 when it was not drawn.
// Entries of the same rider on the same horse are interchangeable.
[[nodiscard]] int32_t MovedFromDraw(const TDayClass& cls);
// Over every class of the day.
[[nodiscard]] int32_t MovedFromDraw(const TShowDay& day);
