#include "engine/model/generator.h"

#include <algorithm>
#include <string>

int32_t Draw(std::mt19937& rng, int32_t n) {
    return static_cast<int32_t>((uint64_t{rng()} * static_cast<uint64_t>(n)) >> 32);
}

namespace {

// A draw beyond the highest index in use brings the next new participant, so that
// participants are numbered in the order of their first passage.
int32_t Pick(std::mt19937& rng, int32_t n, int32_t& highest, TParticipantTable& table) {
    const int32_t drawn = Draw(rng, n);
    if (drawn > highest) {
        ++highest;
        table[highest].Count = 1;
        return highest;
    }
    ++table[drawn].Count;
    return drawn;
}

} // namespace

void NameByNumber(TParticipantTable& table, int32_t count, std::string_view prefix) {
    for (int32_t i = 0; i < count; ++i) {
        table[i].Num = i + 1;
        table[i].Name.Assign(std::string(prefix) + std::to_string(i + 1));
    }
}

bool Generate(TCompetition& c, int32_t n, std::mt19937& rng) {
    if (n <= 0) return false;
    n = std::min(n, MaxPass);
    c.NbPass = n;
    int32_t h = -1;
    int32_t g = -1;
    for (int32_t k = 0; k < n; ++k) {
        c.Passes[k].Jk = Pick(rng, n, h, c.Jks);
        c.Passes[k].Cv = Pick(rng, n, g, c.Cvs);
        c.Passes[k].Pinned = false;
    }
    NameByNumber(c.Jks, h + 1, "Cavalier_");
    NameByNumber(c.Cvs, g + 1, "Cheval_");
    c.NbJk = h + 1;
    c.NbCv = g + 1;
    c.CostRef = c.CalcAllCosts();
    return true;
}
