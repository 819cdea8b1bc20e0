// The light-sync file: which files load, which are replaced by the defaults, and the bytes.

#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/light_sync_file.h"
#include "platform/file_notice.h"
#include "support/temp_dir.h"

namespace vt {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty result, because the iterator of a failed stream
// equals the end iterator at once. Callers that must tell a missing file from an empty one need
// another check.
Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the caller loads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The three values differ from the defaults, so a record that was really loaded can be told from
// one left as it was.
LightSyncRecord Sample() {
    LightSyncRecord record = light_sync::DefaultRecord();
    record.effect = 2;
    record.deviceKinds = 5;
    record.colour = 0x123456;
    return record;
}

TEST(LightSyncFile, DefaultsAndLayout) {
    const auto bytes = light_sync::Encode(light_sync::DefaultRecord());
    // effect 1, single colour, brightest, middle speed, no kinds, colour #00FFAA as 0x00BBGGRR
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 12),
              (Bytes{1, 0, 3, 1, 0, 0, 0, 0, 0x00, 0xFF, 0xAA, 0}));
    // the first user colour is red: FF 00 00
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 16), (Bytes{0xFF, 0, 0, 0}));
    // The checksum starts at 0x5678 and adds the first 48 bytes. The first twelve add
    // 1+3+1+255+170 = 430, taking 22136 to 22566. Even 48 bytes of 255 reach just 34376, so the
    // sum fits 16 bits. It is stored low byte first at 48 and 49.
    unsigned sum = 0x5678;
    for (std::size_t i = 0; i < 48; ++i) sum += bytes[i];
    EXPECT_EQ(bytes[48] | bytes[49] << 8, static_cast<int>(sum & 0xFFFF));
}

TEST(LightSyncFile, OnlyAWholeFileWithItsChecksumLoads) {
    const auto good = light_sync::Encode(Sample());
    Bytes offByOne(good.begin(), good.end());
    // The cast wraps 255 to 0, so the byte changes whatever its value was.
    offByOne[48] = static_cast<std::uint8_t>(offByOne[48] + 1);
    Bytes longer(good.begin(), good.end());
    // The first 50 bytes stay valid, checksum included, so the length alone can give this file
    // away.
    longer.push_back(0);
    const Bytes shorter(good.begin(), good.end() - 1);
    struct Case {
        const char* name;
        // Tells a missing file from an empty one, as both have no bytes in the table.
        bool present;
        Bytes bytes;
        light_sync::LoadResult result;
    };
    const Case cases[] = {
        {"valid", true, Bytes(good.begin(), good.end()), light_sync::LoadResult::Loaded},
        {"missing", false, {}, light_sync::LoadResult::Replace},
        {"checksum off by one", true, offByOne, light_sync::LoadResult::Replace},
        {"51 bytes with a valid start", true, longer, light_sync::LoadResult::Replace},
        {"short", true, shorter, light_sync::LoadResult::Replace},
        {"empty", true, {}, light_sync::LoadResult::Replace},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const auto path = dir / "lightSyncData.bin";
        if (c.present) WriteBytes(path, c.bytes);
        LightSyncRecord record = light_sync::DefaultRecord();
        EXPECT_EQ(light_sync::Load(path, record), c.result) << c.name;
        // The record's content is checked just for a successful load; for a replaced file the
        // result code is all that is promised here.
        if (c.result == light_sync::LoadResult::Loaded) {
            EXPECT_EQ(record.effect, 2) << c.name;
            EXPECT_EQ(record.deviceKinds, 5u) << c.name;
            EXPECT_EQ(record.colour, 0x123456) << c.name;
        }
    }
}

TEST(LightSyncFile, SaveCreatesTheFolderAndWritesFiftyBytes) {
    test::TempDir dir;
    const auto path = dir / "config/lightSyncData.bin";
    // The "config" folder does not exist yet, so Save has to create it.
    ASSERT_TRUE(light_sync::Save(path, Sample()));
    const auto expected = light_sync::Encode(Sample());
    EXPECT_EQ(ReadBytes(path), Bytes(expected.begin(), expected.end()));
}

TEST(LightSyncFile, AFileThatCannotBeReadIsLeftAloneAndNamed) {
    // Both fail for root too: a folder in the file's place (EISDIR), a link to itself (ELOOP).
    const std::pair<const char*, void (*)(const std::filesystem::path&)> cases[] = {
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        {"link loop",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink(p.filename(), p); }},
    };
    for (const auto& [name, plant] : cases) {
        test::TempDir dir;
        const auto path = dir / "lightSyncData.bin";
        // The link's target is its own bare file name, resolved in the folder it lies in, so it
        // leads back to itself.
        plant(path);
        std::vector<std::string> notices;
        SetFileNoticeSink([&notices](const std::string& text) { notices.push_back(text); });
        LightSyncRecord record;
        EXPECT_EQ(light_sync::Load(path, record), light_sync::LoadResult::Unreadable) << name;
        // The sink holds a reference to `notices`, so it is removed before the assertion below can
        // leave the scope.
        SetFileNoticeSink({});
        ASSERT_EQ(notices.size(), 1u) << name;
        EXPECT_NE(notices[0].find(path.string()), std::string::npos) << notices[0];
    }
}

}  // namespace
}  // namespace vt
