/*
 * Cuts names to MaxNameLen bytes and keeps Mask and CostRef in step with the depth.
 */
#include "engine/model/competition.h"

#include <algorithm>

void TName::Assign(std::string_view text) {
    const auto n = std::min<std::size_t>(text.size(), MaxNameLen);
    std::copy_n(text.data(), n, Bytes.data());
    Len = static_cast<uint8_t>(n);
}

bool TCompetition::SetDeep(int32_t value) {
    if (value < MinDeep || value > MaxDeep) return false;
    Deep = value;
    Mask = MaskOf(Deep);
    // Weights depend on Deep, so CostRef is recomputed, rewriting each passage's stored Cost.
    CostRef = CalcAllCosts();
    return true;
}

void TCompetition::RefreshCost() {
    if (NbPass > 0) Cost = CalcAllCosts();
}
