#pragma once
// The records the lighting entry points take: the colour dialog's settings and the light-sync
// record (both owned by their windows; only their values matter here). The light-sync record is
// also the body of its file (light_sync_file.h), declared here field by field.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/wire/le_codec.h"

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
    static constexpr std::size_t kSize = 48;
    // Its effects; each device shows them with its own effect of that kind.
    static constexpr std::uint8_t kLightened = 0;
    static constexpr std::uint8_t kBreathing = 1;
    static constexpr std::uint8_t kBlink = 2;

    std::uint8_t effect = 0;
    std::uint8_t random = 0;
    std::uint8_t brightness = 0;  // 0..3
    std::uint8_t speed = 0;       // 0 fast .. 2 slow
    std::uint32_t deviceKinds = 0;
    std::int32_t colour = 0;  // 0x00BBGGRR
    std::array<std::int32_t, 9> userColours{};

    template <class Io, class Self>
    static constexpr void Fields(Io& io, Self& self) {
        io.Field(self.effect);
        io.Field(self.random);
        io.Field(self.brightness);
        io.Field(self.speed);
        io.Field(self.deviceKinds);
        io.Field(self.colour);
        io.Field(self.userColours);
    }
};
static_assert(wire::SizeOf<LightSyncRecord>() == LightSyncRecord::kSize);

}  // namespace vt
