#pragma once
// The macro store file `macro.ryn`, exactly 30004 bytes:
//
//   0      u16        count of macros, 0..100
//   2      100 x 300  the record slots; slots at and after count carry no macro
//   30002  u16        checksum: 0xDBDB plus every byte of offsets 0..30001, modulo 2^16

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "macros/key_function_record.h"
#include "platform/wire/le_codec.h"

namespace vt::macros {

inline constexpr int kMaxMacros = 100;
inline constexpr std::uint16_t kStoreChecksumStart = 0xDBDB;

// The in-memory image of the store: the file without its checksum.
struct StoreImage {
    static constexpr std::size_t kSize = 2 + kMaxMacros * KeyFunctionRecord::kSize;

    std::uint16_t count = 0;
    std::array<KeyFunctionRecord, kMaxMacros> records{};

    template <class Io, class Self>
    static constexpr void Fields(Io& io, Self& self) {
        io.Field(self.count);
        io.Field(self.records);
    }
};
static_assert(wire::SizeOf<StoreImage>() == StoreImage::kSize);

inline constexpr std::size_t kStoreFileSize = StoreImage::kSize + 2;
static_assert(kStoreFileSize == 30004);

// The whole file for `image`, checksum included.
std::vector<std::uint8_t> EncodeStoreFile(const StoreImage& image);

// The image held in `file`, or nullopt unless the file is exactly 30004 bytes, its count is at most
// 100 and its checksum matches.
std::optional<StoreImage> ParseStoreFile(std::span<const std::uint8_t> file);

}  // namespace vt::macros
