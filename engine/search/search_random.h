// The random numbers of the searches: SplitMix64, which draws several numbers per candidate move
// a few times cheaper than the Mersenne twister, and is good enough to pick moves.
#pragma once

#include <cstdint>
#include <utility>

class TRandom {
  public:
    explicit TRandom(uint64_t seed) : State(seed) {}
    uint64_t Next() {
        uint64_t z = (State += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // Two draws from 0 to n - 1 and 0 to m - 1 out of one number.
    std::pair<int32_t, int32_t> Draw2(int32_t n, int32_t m) {
        const uint64_t u = Next();
        return {static_cast<int32_t>(((u >> 32) * static_cast<uint64_t>(n)) >> 32),
                static_cast<int32_t>(((u & 0xFFFFFFFFu) * static_cast<uint64_t>(m)) >> 32)};
    }
    // One draw from 0 to n - 1.
    int32_t Below(int32_t n) {
        return static_cast<int32_t>(((Next() >> 32) * static_cast<uint64_t>(n)) >> 32);
    }
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

  private:
    uint64_t State;
};
