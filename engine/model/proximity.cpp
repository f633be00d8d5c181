// Unweighted statistics: the distance from each passage to its nearest repeat within Deep.
#include "engine/model/competition.h"

#include <algorithm>

int32_t TCompetition::CalcProximity(int32_t& okCount) const {
    okCount = NbPass;
    int32_t sum = 0;
    for (int32_t i = NbPass - 1; i >= 0; --i) {
        const int32_t r = Passes[i].Jk;
        const int32_t h = Passes[i].Cv;
        int32_t d = Deep + 1;
        for (int32_t j = i - 1, lo = std::max(0, i - Deep); j >= lo; --j) {
            if (Passes[j].Jk == r || Passes[j].Cv == h) {
                d = i - j;
                break;
            }
        }
        // Only a strictly nearer repeat ahead can replace one found behind.
        const int32_t hi = std::min(d <= Deep ? i + d - 1 : i + Deep, NbPass - 1);
        for (int32_t j = i + 1; j <= hi; ++j) {
            if (Passes[j].Jk == r || Passes[j].Cv == h) {
                d = j - i;
                break;
            }
        }
        if (d <= Deep) {
            sum += d;
            --okCount;
        }
    }
    return sum;
}
