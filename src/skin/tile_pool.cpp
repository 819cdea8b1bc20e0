#include "skin/tile_pool.h"

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace vt::skin {

namespace {

constexpr TileId kNone = 0xFFFFFFFFu;
constexpr std::size_t kTilesPerBlock = 512;

// Tiles live in blocks that never move; a freed tile's slot is reused. Lookup by content goes
// through buckets of chains linked by tile id.
class Pool {
  public:
    TileId Intern(const std::uint8_t* pixels) {
        const std::uint32_t hash = Hash(pixels);
        if (!buckets_.empty()) {
            for (TileId id = buckets_[hash & (buckets_.size() - 1)]; id != kNone; id = next_[id]) {
                if (hash_[id] == hash && std::memcmp(Pixels(id), pixels, kTileBytes) == 0) {
                    ++refs_[id];
                    return id;
                }
            }
        }
        const TileId id = NewSlot();
        std::memcpy(Pixels(id), pixels, kTileBytes);
        hash_[id] = hash;
        refs_[id] = 1;
        ++live_;
        if (live_ > buckets_.size())
            Rehash();
        else
            Link(id);
        return id;
    }

    void AddRef(TileId id) { ++refs_[id]; }

    void Release(TileId id) {
        if (--refs_[id] != 0) return;
        Unlink(id);
        free_.push_back(id);
        --live_;
    }

    std::uint8_t* Pixels(TileId id) {
        return blocks_[id / kTilesPerBlock]->data() + (id % kTilesPerBlock) * kTileBytes;
    }

    std::size_t Live() const { return live_; }

  private:
    using Block = std::array<std::uint8_t, kTilesPerBlock * kTileBytes>;

    static std::uint32_t Hash(const std::uint8_t* pixels) {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (std::size_t i = 0; i < kTileBytes; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, pixels + i, 8);
            h = (h ^ word) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        return static_cast<std::uint32_t>(h);
    }

    TileId NewSlot() {
        if (!free_.empty()) {
            const TileId id = free_.back();
            free_.pop_back();
            return id;
        }
        const auto id = static_cast<TileId>(refs_.size());
        if (id % kTilesPerBlock == 0) blocks_.push_back(std::make_unique<Block>());
        refs_.push_back(0);
        hash_.push_back(0);
        next_.push_back(kNone);
        return id;
    }

    void Link(TileId id) {
        TileId& head = buckets_[hash_[id] & (buckets_.size() - 1)];
        next_[id] = head;
        head = id;
    }

    void Unlink(TileId id) {
        TileId* link = &buckets_[hash_[id] & (buckets_.size() - 1)];
        while (*link != id) link = &next_[*link];
        *link = next_[id];
    }

    // Twice as many buckets, every live tile linked again.
    void Rehash() {
        buckets_.assign(std::max<std::size_t>(1024, buckets_.size() * 2), kNone);
        for (TileId id = 0; id < refs_.size(); ++id)
            if (refs_[id] != 0) Link(id);
    }

    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<std::uint32_t> refs_;
    std::vector<std::uint32_t> hash_;
    std::vector<TileId> next_;
    std::vector<TileId> buckets_;  // a power of two in size
    std::vector<TileId> free_;
    std::size_t live_ = 0;
};

static_assert(kTileBytes % 8 == 0, "tiles are hashed a word at a time");

// Never destroyed: pictures held by objects with static lifetime may release their tiles
// after the end of main.
Pool& ThePool() {
    static Pool* const pool = new Pool;
    return *pool;
}

}  // namespace

TileId InternTile(const std::uint8_t* pixels) {
    return ThePool().Intern(pixels);
}

void AddTileRef(TileId tile) {
    ThePool().AddRef(tile);
}

void ReleaseTile(TileId tile) {
    ThePool().Release(tile);
}

const std::uint8_t* TilePixels(TileId tile) {
    return ThePool().Pixels(tile);
}

std::size_t LiveTileCount() {
    return ThePool().Live();
}

}  // namespace vt::skin
