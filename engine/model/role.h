// Rider or horse: the two participants of a passage, named one way everywhere.
#pragma once

#include <cstdint>

enum class TRole : uint8_t { Rider, Horse };

// Both roles, riders first, for the loops that treat them alike.
inline constexpr TRole Roles[] = {TRole::Rider, TRole::Horse};

// The place of a role in an array kept per role.
[[nodiscard]] constexpr int32_t Index(TRole role) {
    return static_cast<int32_t>(role);
}
