#include "tests/support/gap_classes.h"

#include "tests/support/engine_fixtures.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

int32_t Draw(std::mt19937& rng, int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
}

} // namespace

std::unique_ptr<TCompetition> RandomClass(std::mt19937& rng, int32_t n, int32_t riders,
                                          int32_t horses) {
    std::vector<std::pair<int, int>> passes;
    for (int32_t i = 0; i < n; ++i) {
        // The horse is drawn first: the order of a call's arguments is the compiler's.
        const int horse = Draw(rng, 1, horses);
        passes.emplace_back(Draw(rng, 1, riders), horse);
    }
    return MakeOrder(passes);
}

std::unique_ptr<TCompetition> TwiceRidersClass(int32_t twice, int32_t once) {
    std::vector<std::pair<int, int>> passes;
    for (int32_t r = 1; r <= twice + once; ++r)
        for (int32_t k = 0; k < (r <= twice ? 2 : 1); ++k)
            passes.emplace_back(r, static_cast<int>(passes.size()) + 1);
    return MakeOrder(passes);
}

std::unique_ptr<TCompetition> TenTwiceTenOnceClass() {
    return TwiceRidersClass(10, 10);
}

TGapField NearLimitField(int32_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    // Riders on one to three horses until the class is full; a few horses are then given to a
    // second rider.
    std::vector<std::pair<int, int>> passes;
    int rider = 0;
    while (static_cast<int32_t>(passes.size()) < n) {
        ++rider;
        const int32_t rides = std::min(Draw(rng, 1, 3), n - static_cast<int32_t>(passes.size()));
        for (int32_t k = 0; k < rides; ++k)
            passes.emplace_back(rider, static_cast<int>(passes.size()) + 1);
    }
    const int32_t shared = std::max(1, n / 15);
    for (int32_t k = 0; k < shared; ++k) {
        auto& a = passes[static_cast<std::size_t>(Draw(rng, 0, n - 1))];
        const auto& b = passes[static_cast<std::size_t>(Draw(rng, 0, n - 1))];
        if (a.first != b.first) a.second = b.second;
    }
    std::shuffle(passes.begin(), passes.end(), rng);

    TGapField field{MakeOrder(passes), {}};
    TStartListSettings& s = field.Settings;
    // Three starts of a rider need two minimums: at 40 minutes, with room for about a tenth
    // more, the time per start is 2 x 44 min over n - 1 starts.
    s.Interval = std::clamp((2 * 44 * 60) / (n - 1), 30, 120);
    s.Interval -= s.Interval % 5;
    s.HorseGapMinutes = Draw(rng, 0, 3) == 0 ? 0 : Draw(rng, 15, 45);
    if (Draw(rng, 0, 2) == 0) s.Breaks.push_back({Draw(rng, n / 3, 2 * n / 3), Draw(rng, 10, 20)});
    return field;
}

TGapField HardField(int32_t n, uint32_t seed, bool inStarts) {
    std::mt19937 rng(seed);
    // Every rider on two or three horses.
    std::vector<int> riders;
    for (int rider = 1; static_cast<int32_t>(riders.size()) < n; ++rider) {
        const int32_t rides = std::min(Draw(rng, 2, 3), n - static_cast<int32_t>(riders.size()));
        for (int32_t k = 0; k < rides; ++k)
            riders.push_back(rider);
    }
    std::shuffle(riders.begin(), riders.end(), rng);
    // Half of the horses are ponies of two riders.
    std::vector<std::pair<int, int>> passes;
    std::vector<int> horseOf(riders.size(), 0);
    int horse = 0;
    for (std::size_t i = 0; i < riders.size(); ++i) {
        if (horseOf[i] != 0) continue;
        horseOf[i] = ++horse;
        if (Draw(rng, 0, 1) == 0) continue;
        for (std::size_t j = i + 1; j < riders.size(); ++j)
            if (horseOf[j] == 0 && riders[j] != riders[i]) {
                horseOf[j] = horse;
                break;
            }
    }
    for (std::size_t i = 0; i < riders.size(); ++i)
        passes.emplace_back(riders[i], horseOf[i]);

    TGapField field{MakeOrder(passes), {}};
    TStartListSettings& s = field.Settings;
    s.Interval = 60 + 15 * Draw(rng, 0, 2);
    // A pony's two starts at least about a third of the class apart.
    if (inStarts) {
        s.RiderGapUnit = TGapUnit::Starts;
        s.HorseGapUnit = TGapUnit::Starts;
        s.HorseGapStarts = n / 3;
    } else {
        s.HorseGapMinutes = n * s.Interval / 3 / 60;
    }
    return field;
}

std::unique_ptr<TCompetition> CyclingClass(int32_t n, int32_t riders, int32_t horses) {
    std::vector<std::pair<int, int>> passes;
    for (int32_t i = 0; i < n; ++i)
        passes.emplace_back(i % riders + 1, i % horses + 1);
    return MakeOrder(passes);
}
