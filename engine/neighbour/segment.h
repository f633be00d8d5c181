// The "Segment" calculator: a pair of whole numbers turned into a pair without common divisor,
// each at least as large, by a mediant walk towards the ratio of the two.
#pragma once

#include <cstdint>

// Below 2 on either side, both values come back unchanged. Meant for the page's inputs, 0 to 255.
void SegmentFit(int32_t& x, int32_t& y);

// The same walk; returns how many mediants it formed (0 when the inputs pass through).
int32_t SegmentWalk(int32_t& x, int32_t& y);
