#pragma once
// Square blocks of 24-bit pixels shared by content. The skin pictures are cut into tiles, and
// tiles with the same bytes, within one picture, between the state sheets of a page and across
// pages, are held once: the sheets of a page differ from each other only where its elements
// lie, and most of every sheet is flat background. Pictures refer to quads (two by two tiles),
// which are shared by content as well, so a picture pays four bytes per 16 x 16 pixels.
// Tiles and quads are counted references into pools of fixed-size blocks.
// Not thread-safe: the skin engine runs on the window thread only.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vt::skin {

inline constexpr int kTileSide = 8;
inline constexpr int kQuadSide = 2 * kTileSide;
inline constexpr std::size_t kTileRowBytes = kTileSide * 3;
inline constexpr std::size_t kTileBytes = kTileRowBytes * kTileSide;

// Tile pixels: kTileSide rows of kTileRowBytes bytes, top row first (the pool does not care
// about the byte order within a pixel).
using TileId = std::uint32_t;
// The tiles of a quad: top left, top right, bottom left, bottom right.
using QuadId = std::uint32_t;
using QuadTiles = std::array<TileId, 4>;

// The tile with these kTileBytes bytes, with one more reference: a live tile when there is
// one, otherwise a new one.
TileId InternTile(const std::uint8_t* pixels);
void AddTileRef(TileId tile);
// Drops one reference; the last one frees the tile.
void ReleaseTile(TileId tile);
const std::uint8_t* TilePixels(TileId tile);

// The quad of these tiles, with one more reference. It takes over one reference of each tile.
QuadId InternQuad(const QuadTiles& tiles);
void AddQuadRef(QuadId quad);
// Drops one reference; the last one frees the quad and its references to its tiles.
void ReleaseQuad(QuadId quad);
QuadTiles TilesOfQuad(QuadId quad);

// Distinct tiles alive.
std::size_t LiveTileCount();

}  // namespace vt::skin
