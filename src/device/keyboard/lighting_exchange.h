#pragma once
// The records the lighting entry points take: the colour dialog's settings and the light-sync
// record (both owned by their windows; only their values matter here).

#include <array>
#include <cstdint>

namespace vt {

struct ColourDialogSettings {
    std::uint8_t customPage = 0;
    std::int32_t colour = 0;  // 0x00BBGGRR
    std::uint8_t standardIndex = 0;
    std::uint8_t hasSpecialCell = 0;
    std::uint8_t specialChosen = 0;
    std::uint8_t speedEnabled = 0;
    std::int32_t speedMin = 0, speedMax = 0, speed = 0;
    std::uint8_t brightEnabled = 0;
    std::int32_t brightMin = 0, brightMax = 0, bright = 0;
    std::uint8_t hasDirection = 0;
    std::uint8_t directionVertical = 0;
    std::uint8_t direction = 0;
    std::uint8_t playTimeEditable = 0;
    std::uint8_t playTimeIsFrequency = 0;
    std::int32_t playTimeMin = 0, playTimeMax = 0, playTime = 0;
};

struct LightSyncRecord {
    std::uint8_t effect = 0;  // 0 lightened, 1 breathing, 2 blink
    std::uint8_t random = 0;
    std::uint8_t brightness = 0;  // 0..3
    std::uint8_t speed = 0;       // 0 fast .. 2 slow
    std::uint32_t deviceKinds = 0;
    std::int32_t colour = 0;  // 0x00BBGGRR
    std::array<std::int32_t, 9> userColours{};
};

}  // namespace vt
