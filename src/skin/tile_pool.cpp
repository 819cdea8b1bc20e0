#include "skin/tile_pool.h"

#include <cstring>
#include <unordered_map>

namespace vt::skin {

namespace {

struct Entry {
    const TileBytes* tile;
    std::weak_ptr<const TileBytes> ref;
};

using Pool = std::unordered_multimap<std::uint64_t, Entry>;

// Never destroyed: pictures held by objects with static lifetime may release their tiles
// after the end of main.
Pool& ThePool() {
    static Pool* const pool = new Pool;
    return *pool;
}

std::uint64_t Hash(const TileBytes& pixels) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < kTileBytes; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, pixels.data() + i, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    return h;
}

// Takes a tile out of the pool when its last picture lets it go.
struct Release {
    std::uint64_t hash;
    void operator()(const TileBytes* tile) const {
        Pool& pool = ThePool();
        auto [first, last] = pool.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            if (it->second.tile == tile) {
                pool.erase(it);
                break;
            }
        }
        delete tile;
    }
};

static_assert(kTileBytes % 8 == 0, "tiles are hashed a word at a time");

}  // namespace

TileRef InternTile(const TileBytes& pixels) {
    Pool& pool = ThePool();
    const std::uint64_t hash = Hash(pixels);
    auto [first, last] = pool.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (*it->second.tile != pixels) continue;
        if (TileRef live = it->second.ref.lock()) return live;
    }
    TileRef tile(new TileBytes(pixels), Release{hash});
    pool.emplace(hash, Entry{tile.get(), tile});
    return tile;
}

std::size_t LiveTileCount() {
    return ThePool().size();
}

}  // namespace vt::skin
