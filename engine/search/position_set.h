// A set of positions of the order with constant-time insertion, removal and uniform drawing:
// the searches keep in one the places that may still hold a conflict.
#pragma once

#include <cstdint>
#include <vector>

class TPositionSet {
  public:
    explicit TPositionSet(int32_t n = 0) : Slot(static_cast<std::size_t>(n), -1) {}

    void Add(int32_t pos) {
        if (Slot[pos] >= 0) return;
        Slot[pos] = static_cast<int32_t>(Members.size());
        Members.push_back(pos);
    }
    // The last member takes the place of the one removed.
    void Remove(int32_t pos) {
        const int32_t last = Members.back();
        Members[Slot[pos]] = last;
        Slot[last] = Slot[pos];
        Members.pop_back();
        Slot[pos] = -1;
    }
    void Clear() {
        for (const int32_t pos : Members)
            Slot[pos] = -1;
        Members.clear();
    }
    [[nodiscard]] bool Empty() const { return Members.empty(); }
    [[nodiscard]] int32_t Size() const { return static_cast<int32_t>(Members.size()); }
    [[nodiscard]] int32_t operator[](int32_t k) const { return Members[k]; }

  private:
    std::vector<int32_t> Members;
    std::vector<int32_t> Slot; // index in Members, -1 when not in the set
};
