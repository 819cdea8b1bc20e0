// The keyboard's settings against the simulated keyboard: attach with adoption or write-back,
// key repair, the Apply sequence on the wire, nesting, header retries and unplugging mid-Apply.

#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>

#include "device/device_host.h"
#include "device/keyboard/key_templates.h"
#include "device/keyboard/keyboard_fixture.h"
#include "platform/atomic_file.h"
#include "platform/wire/block_sum.h"

namespace vt {
namespace {

using test::KeyboardFixture;

// Runs attach, Apply and reset against the simulated keyboard and compares the resulting traffic
// with lists built by Chunks and Concat, or counts single transfers with Count. Memory contents
// and the profile files on disk are checked beside the wire, since a write is complete only when
// profile, keyboard and file agree. A write is bracketed by command 2 and command 7, with command
// 1 reading the status around the outermost one. Tests take their mark after the attach, or after
// the detach when the next attach is what they measure.
class KeyboardSettings : public KeyboardFixture {};

// Compares whole descriptions, so "c1" does not also count "c113", and a memory write is found
// only with its exact length and address.
int Count(const std::vector<std::string>& wire, const std::string& what) {
    return static_cast<int>(std::count(wire.begin(), wire.end(), what));
}

// The chunks of a memory write: full 59-byte chunks and the rest, from `address`.
std::vector<std::string> Chunks(int code, int address, int size) {
    std::vector<std::string> chunks;
    // A 63-byte header gives "c5:59@0" and "c5:4@59"; a 256-byte key table gives four full chunks
    // and one of 20 at offset 236. A size of 0 gives no chunks.
    for (int done = 0; done < size; done += 59) {
        const int n = std::min(59, size - done);
        chunks.push_back("c" + std::to_string(code) + ":" + std::to_string(n) + "@" +
                         std::to_string(address + done));
    }
    return chunks;
}

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The caller must keep address plus the length of `bytes` within `memory`; the comparison is
// bounded by `bytes` alone.
bool MemoryHolds(std::span<const std::uint8_t> memory, std::size_t address,
                 std::span<const std::uint8_t> bytes) {
    return std::equal(bytes.begin(), bytes.end(), memory.begin() + static_cast<long>(address));
}

TEST_F(KeyboardSettings, FirstAttachWritesProfileSecondAdoptsIt) {
    AttachKeyboard();
    const auto first = Wire("keyboard");
    EXPECT_EQ(Count(first, "c2"), 1) << "a blank keyboard gets the profile";
    const profiles::KeyboardProfile& active = keyboard->Profile(0);
    EXPECT_EQ(active.header, profiles::DefaultKeyboardProfile(0).header)
        << "a blank keyboard's status is not taken";
    // The three blocks have fixed places in the keyboard's memory: header at 0, colour maps at
    // 0x100 and key tables at 0xB00, 256 bytes to a key.
    EXPECT_TRUE(MemoryHolds(simKeyboard->Memory(), 0, active.header));
    EXPECT_TRUE(MemoryHolds(simKeyboard->Memory(), 0x100, active.maps));
    EXPECT_TRUE(MemoryHolds(simKeyboard->Memory(), 0xB00, active.keyTables));
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(
            std::filesystem::exists(Config() / ("Default" + std::to_string(i) + ".HVK205")));

    DetachKeyboard();
    // Marked after the unplug, so only the second attach is counted.
    const std::size_t mark = Mark("keyboard");
    AttachKeyboard();
    const auto second = Wire("keyboard", mark);
    EXPECT_EQ(Count(second, "c2"), 0) << "nothing written when the memory is adopted";
    EXPECT_EQ(Count(second, "c5:59@0"), 0);
}

TEST_F(KeyboardSettings, KeyTableWithoutFunctionCodeIsRepairedAndWrittenBack) {
    AttachKeyboard();
    // Key 2 becomes "left button" without its function code, key 4 an unknown block.
    const std::pair<int, macros::FunctionBlock> cases[] = {
        {2, keyboard::FindKeyTemplate("MouseBtnLeft")->Block()},
        {4, keyboard::FindKeyTemplate("Copy")->Block()}};
    // Memory writes go between command 2 and command 7, here as in an Apply.
    ASSERT_TRUE(keyboard->SendCommand(2, 0, nullptr, 0));
    // The binding copies each pair, so the blocks can be altered although the array is const.
    for (auto [key, block] : cases) {
        block.functionCode = 0;
        // The changed repeat count keeps this block from matching the "Copy" template, so its
        // function cannot be recovered. Key 2 differs from its template only in the missing code,
        // which can be filled in.
        if (key == 4) block.repeatCount = 9;
        std::array<std::uint8_t, 256> table{};
        // The block takes the first 254 bytes and leaves the last two for the seal. Without a
        // valid seal the table would be bad as a whole, not merely lacking its code.
        block.Write(std::span(table).first<254>());
        wire::SealBlock(table);
        // Key 2's table is at 0xB00 + 512 = 0xD00. The last argument is the command to use, 4 for
        // key tables.
        ASSERT_TRUE(keyboard->WriteDeviceMemory(static_cast<std::uint16_t>(0xB00 + 256 * key), 256,
                                                table.data(), 4));
    }
    ASSERT_TRUE(keyboard->SendCommand(7, 0, nullptr, 0));
    DetachKeyboard();
    const std::size_t mark = Mark("keyboard");
    AttachKeyboard();
    const auto wire = Wire("keyboard", mark);
    EXPECT_EQ(Count(wire, "c2"), 1) << "the repaired tables go back";
    // Byte 1 of a key table is the function code.
    EXPECT_EQ(simKeyboard->Memory()[0xB00 + 2 * 256 + 1], 13) << "left button's code";
    EXPECT_EQ(simKeyboard->Memory()[0xB00 + 4 * 256 + 1], 77) << "unknown: key disabled";
    EXPECT_EQ(keyboard->Profile(0).keys[2].block.functionCode, 13);
}

TEST_F(KeyboardSettings, ChangeOnTheKeyboardIsReadBackAndAdopted) {
    AttachKeyboard();
    const std::size_t mark = Mark("keyboard");
    simKeyboard->ChangeSettingsOnDevice([](std::span<std::uint8_t> header) { header[0] = 1; });
    // The change is reported through the event loop, so it has to be waited for.
    ASSERT_TRUE(test::PumpUntil([&] { return keyboard->Profile(0).header[0] == 1; }));
    EXPECT_EQ(Count(Wire("keyboard", mark), "c2"), 0) << "adopted, nothing written";
    const auto file = ReadFileBytes(Config() / "Default1.HVK205");
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)[14284], 1) << "saved to the active profile's file";
}

TEST_F(KeyboardSettings, ForcedApplyWritesEveryBlockInOrder) {
    AttachKeyboard();
    const std::size_t mark = Mark("keyboard");
    keyboard->WriteProfile(true, true);
    std::vector<std::string> keys;
    // Chunking starts afresh at each table: 256 is not a multiple of 59, so every table ends in a
    // 20-byte chunk and no chunk spans two keys.
    for (int k = 0; k < 5; ++k) keys = Concat({keys, Chunks(4, 0xB00 + 256 * k, 256)});
    const auto expected =
        Concat({{"c1", "c2"}, Chunks(5, 0, 63), Chunks(5, 0x100, 1997), keys, {"c7", "c1"}});
    EXPECT_EQ(Wire("keyboard", mark), expected);
    EXPECT_EQ(keyboard->WriteNesting(), 0);
}

TEST_F(KeyboardSettings, ApplyWithOneKeyChangedWritesOnlyThatTable) {
    AttachKeyboard();
    keyboard->GetAssignment(3, -1)->block = keyboard::FindKeyTemplate("Paste")->Block();
    const std::size_t mark = Mark("keyboard");
    keyboard->Commit(true);
    // The header goes out although only a key was edited, while the unchanged colour maps and the
    // other four key tables are skipped. Key 3's table starts at 0xB00 + 768 = 0xE00.
    const auto expected =
        Concat({{"c1", "c2"}, Chunks(5, 0, 63), Chunks(4, 0xB00 + 3 * 256, 256), {"c7", "c1"}});
    EXPECT_EQ(Wire("keyboard", mark), expected);
    EXPECT_EQ(simKeyboard->Memory()[0xB00 + 3 * 256 + 1], 40);
}

// A second Apply pressed while the first one waits for the keyboard.
class SecondApplyHost : public DeviceHost {
  public:
    explicit SecondApplyHost(KeyboardDevice& keyboard) : keyboard_(keyboard) {}
    // The timer fires from the event loop that the first Commit runs while it waits, which places
    // the second Commit inside the first. `armed_` is cleared before queuing so that the nested
    // Commit cannot queue a third. The keyboard must outlive this host.
    void EnterBusy() override {
        if (armed_) {
            armed_ = false;
            QTimer::singleShot(0, [this] { keyboard_.Commit(true); });
        }
    }
    bool armed_ = true;

  private:
    KeyboardDevice& keyboard_;
};

TEST_F(KeyboardSettings, NestedAppliesSendStatusOnlyAtTheOuterStartAndEnd) {
    AttachKeyboard();
    keyboard->SetCommandTimeout(300);
    SecondApplyHost host(*keyboard);
    SetDeviceHost(&host);
    const std::size_t mark = Mark("keyboard");
    keyboard->Commit(true);
    // The host is a local object, so it is taken out before the test ends and leaves a dangling
    // pointer behind.
    SetDeviceHost(nullptr);
    const auto wire = Wire("keyboard", mark);
    EXPECT_FALSE(host.armed_);
    EXPECT_EQ(Count(wire, "c2"), 2) << "both Applies ran";
    // Two Applies one after the other would send four status commands; a nested one sends none of
    // its own.
    EXPECT_EQ(Count(wire, "c1"), 2);
    EXPECT_EQ(wire.front(), "c1");
    EXPECT_EQ(wire.back(), "c1");
    EXPECT_EQ(keyboard->WriteNesting(), 0);
}

TEST_F(KeyboardSettings, HeaderReportDuringWriteWritesTheHeaderAgain) {
    AttachKeyboard();
    simKeyboard->ChangeHeaderDuringNextWrite(
        [](std::span<std::uint8_t> header) { header[0] ^= 1; });
    const std::size_t mark = Mark("keyboard");
    keyboard->WriteProfile(true, false);
    const auto wire = Wire("keyboard", mark);
    // Both header chunks are sent twice, as the header is rewritten whole. Afterwards the retry
    // flag must be clear, or a later write would repeat it for no reason.
    EXPECT_EQ(Count(wire, "c5:59@0"), 2) << "header written again";
    EXPECT_EQ(Count(wire, "c5:4@59"), 2);
    EXPECT_FALSE(keyboard->HeaderRetry());
    EXPECT_TRUE(MemoryHolds(simKeyboard->Memory(), 0, keyboard->Profile(0).header));
}

TEST_F(KeyboardSettings, UnplugDuringApplyLeavesValidProfileFiles) {
    AttachKeyboard();
    // A forced Apply makes 65 transfers: 4 for the opening commands and header, 34 for the maps,
    // 25 for the keys and 2 to close. Twelve therefore ends it well before command 7.
    simKeyboard->Faults().unplugAfterTransfers = 12;
    keyboard->WriteProfile(true, true);
    // The nesting count must return to 0 on the failure path too, or the next Apply would be taken
    // for a nested one.
    EXPECT_EQ(keyboard->WriteNesting(), 0);
    for (int i = 1; i <= 5; ++i) {
        const auto bytes = ReadFileBytes(Config() / ("Default" + std::to_string(i) + ".HVK205"));
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(profiles::DecodeProfile<profiles::KeyboardProfile>(*bytes)) << i;
    }
}

TEST_F(KeyboardSettings, ApplyLeavesEveryProfileFileCurrent) {
    AttachKeyboard();
    const auto file = [&](int index) {
        return ReadFileBytes(Config() / ("Default" + std::to_string(index + 1) + ".HVK205"));
    };
    // Three ways for a file to be out of date: a profile that is not current was renamed, the
    // current one has a new key function, and one file is gone. A single Apply has to put all of
    // them right.
    auto* other = static_cast<profiles::KeyboardProfile*>(keyboard->GetProfile(3, nullptr));
    profiles::SetProfileName(other->name, u"NOT CURRENT");
    keyboard->GetAssignment(1, -1)->block = keyboard::FindKeyTemplate("Copy")->Block();
    std::filesystem::remove(Config() / "Default5.HVK205");
    keyboard->WriteProfile(true, false);
    for (int i = 0; i < 5; ++i) {
        const auto bytes = file(i);
        ASSERT_TRUE(bytes) << i;
        EXPECT_EQ(*bytes, profiles::EncodeProfile(keyboard->Profile(i))) << i;
    }
    const auto stored = profiles::DecodeProfile<profiles::KeyboardProfile>(*file(3));
    EXPECT_EQ(std::u16string(stored->name.data()), u"NOT CURRENT");
}

TEST_F(KeyboardSettings, ResetMakesTheCurrentProfileActiveAndForcesAWrite) {
    AttachKeyboard();
    // With the switching flag set, selecting the profile does not upload it at once, which keeps
    // that traffic out of the reset's trace.
    keyboard->SetSwitchingProfile(true);
    keyboard->SelectProfile(2);
    keyboard->SetSwitchingProfile(false);
    const std::size_t mark = Mark("keyboard");
    keyboard->ResetToDefault();
    const auto wire = Wire("keyboard", mark);
    EXPECT_EQ(keyboard->ActiveProfile(), 2);
    EXPECT_EQ(wire.front(), "c113") << "the device resets first";
    // The last chunk of the fifth key table: 4 * 59 = 236, and 256 - 236 leaves 20 bytes. The line
    // below does the same for the maps, where 33 * 59 = 1947 of 1997 bytes leave 50. Seeing both
    // shows the forced write ran to the end of each block.
    EXPECT_EQ(Count(wire, "c4:20@" + std::to_string(0xB00 + 4 * 256 + 236)), 1);
    EXPECT_EQ(Count(wire, "c5:50@" + std::to_string(0x100 + 33 * 59)), 1);
}

}  // namespace
}  // namespace vt
