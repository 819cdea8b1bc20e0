#pragma once
// The buffer the main window and the profile manager dialog exchange: the selected profile and
// the five names and game paths of the current device, and where those live in the device.

#include <array>
#include <cstdint>

#include "device/bound_app_path.h"

namespace vt {

inline constexpr int kProfileNameUnits = 21;  // 20 characters and a terminating zero

struct ProfileExchange {
    std::int32_t selected = 0;
    std::array<std::array<char16_t, kProfileNameUnits>, 5> names{};
    std::array<BoundAppPath, 5> paths{};
};

// Where the snapshot took each profile's name and path from; null where the device keeps none.
struct ProfilePlaces {
    std::array<char16_t*, 5> names{};
    std::array<char16_t*, 5> paths{};
};

}  // namespace vt
