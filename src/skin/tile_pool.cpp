#include "skin/tile_pool.h"

#include <cstring>
#include <memory>
#include <vector>

namespace vt::skin {

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr std::size_t kItemsPerBlock = 512;

// Items of kBytes bytes, shared by content. Items live in blocks that never move; a freed
// item's slot is reused. Lookup by content goes through buckets of chains linked by id.
template <std::size_t kBytes>
class Pool {
  public:
    // Returns the id and whether the item was there already.
    std::pair<std::uint32_t, bool> Intern(const std::uint8_t* bytes) {
        const std::uint32_t hash = Hash(bytes);
        if (!buckets_.empty()) {
            for (std::uint32_t id = buckets_[hash & (buckets_.size() - 1)]; id != kNone;
                 id = next_[id]) {
                if (hash_[id] == hash && std::memcmp(Bytes(id), bytes, kBytes) == 0) {
                    ++refs_[id];
                    return {id, true};
                }
            }
        }
        const std::uint32_t id = NewSlot();
        std::memcpy(Bytes(id), bytes, kBytes);
        hash_[id] = hash;
        refs_[id] = 1;
        ++live_;
        if (live_ > buckets_.size())
            Rehash();
        else
            Link(id);
        return {id, false};
    }

    void AddRef(std::uint32_t id) { ++refs_[id]; }

    // True when that was the last reference; the bytes stay readable until the next Intern.
    bool Release(std::uint32_t id) {
        if (--refs_[id] != 0) return false;
        Unlink(id);
        free_.push_back(id);
        --live_;
        return true;
    }

    std::uint8_t* Bytes(std::uint32_t id) {
        return blocks_[id / kItemsPerBlock]->data() + (id % kItemsPerBlock) * kBytes;
    }

    std::size_t Live() const { return live_; }

  private:
    using Block = std::array<std::uint8_t, kItemsPerBlock * kBytes>;
    static_assert(kBytes % 8 == 0, "items are hashed a word at a time");

    static std::uint32_t Hash(const std::uint8_t* bytes) {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (std::size_t i = 0; i < kBytes; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            h = (h ^ word) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        return static_cast<std::uint32_t>(h);
    }

    std::uint32_t NewSlot() {
        if (!free_.empty()) {
            const std::uint32_t id = free_.back();
            free_.pop_back();
            return id;
        }
        const auto id = static_cast<std::uint32_t>(refs_.size());
        if (id % kItemsPerBlock == 0) blocks_.push_back(std::make_unique<Block>());
        refs_.push_back(0);
        hash_.push_back(0);
        next_.push_back(kNone);
        return id;
    }

    void Link(std::uint32_t id) {
        std::uint32_t& head = buckets_[hash_[id] & (buckets_.size() - 1)];
        next_[id] = head;
        head = id;
    }

    void Unlink(std::uint32_t id) {
        std::uint32_t* link = &buckets_[hash_[id] & (buckets_.size() - 1)];
        while (*link != id) link = &next_[*link];
        *link = next_[id];
    }

    // Twice as many buckets, every live item linked again.
    void Rehash() {
        buckets_.assign(std::max<std::size_t>(1024, buckets_.size() * 2), kNone);
        for (std::uint32_t id = 0; id < refs_.size(); ++id)
            if (refs_[id] != 0) Link(id);
    }

    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<std::uint32_t> refs_;
    std::vector<std::uint32_t> hash_;
    std::vector<std::uint32_t> next_;
    std::vector<std::uint32_t> buckets_;  // a power of two in size
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
};

// Never destroyed: pictures held by objects with static lifetime may release their tiles
// after the end of main.
Pool<kTileBytes>& Tiles() {
    static auto* const pool = new Pool<kTileBytes>;
    return *pool;
}

Pool<sizeof(QuadTiles)>& Quads() {
    static auto* const pool = new Pool<sizeof(QuadTiles)>;
    return *pool;
}

QuadTiles QuadAt(QuadId quad) {
    QuadTiles tiles;
    std::memcpy(tiles.data(), Quads().Bytes(quad), sizeof(QuadTiles));
    return tiles;
}

}  // namespace

TileId InternTile(const std::uint8_t* pixels) {
    return Tiles().Intern(pixels).first;
}

void AddTileRef(TileId tile) {
    Tiles().AddRef(tile);
}

void ReleaseTile(TileId tile) {
    Tiles().Release(tile);
}

const std::uint8_t* TilePixels(TileId tile) {
    return Tiles().Bytes(tile);
}

QuadId InternQuad(const QuadTiles& tiles) {
    std::uint8_t bytes[sizeof(QuadTiles)];
    std::memcpy(bytes, tiles.data(), sizeof(QuadTiles));
    const auto [quad, existed] = Quads().Intern(bytes);
    if (existed)
        for (TileId tile : tiles) ReleaseTile(tile);
    return quad;
}

void AddQuadRef(QuadId quad) {
    Quads().AddRef(quad);
}

void ReleaseQuad(QuadId quad) {
    if (!Quads().Release(quad)) return;
    for (TileId tile : QuadAt(quad)) ReleaseTile(tile);
}

QuadTiles TilesOfQuad(QuadId quad) {
    return QuadAt(quad);
}

std::size_t LiveTileCount() {
    return Tiles().Live();
}

}  // namespace vt::skin
