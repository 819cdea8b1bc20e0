#pragma once
// Square blocks of 24-bit pixels shared by content. The skin pictures are cut into tiles, and
// tiles with the same bytes, within one picture, between the state sheets of a page and across
// pages, are held once: the sheets of a page differ from each other only where its elements
// lie, and most of every sheet is flat background. A tile lives while any picture refers to it.
// Not thread-safe: the skin engine runs on the window thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vt::skin {

inline constexpr int kTileSide = 16;
inline constexpr std::size_t kTileRowBytes = kTileSide * 3;
inline constexpr std::size_t kTileBytes = kTileRowBytes * kTileSide;

// Rows of kTileSide pixels (blue, green, red or red, green, blue: the pool does not care), top
// row first, kTileRowBytes apart.
using TileBytes = std::array<std::uint8_t, kTileBytes>;
using TileRef = std::shared_ptr<const TileBytes>;

// The tile with these bytes: a live one when there is one, otherwise a new one.
TileRef InternTile(const TileBytes& pixels);

// Distinct tiles alive.
std::size_t LiveTileCount();

}  // namespace vt::skin
