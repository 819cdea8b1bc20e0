// What the program keeps of the keyboard after the sequences that end a write or a preview: a
// reset of a profile that is not the active one, writes the keyboard refused, a header changed on
// the keyboard during the attach's write-back, and the lock-indicator preview flags.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "device/keyboard/key_templates.h"
#include "device/keyboard/keyboard_fixture.h"
#include "platform/atomic_file.h"

namespace vt {
namespace {

using test::KeyboardFixture;

class KeyboardWriteBack : public KeyboardFixture {
  protected:
    std::string ProfileFile(int index) const {
        return (Config() / ("Default" + std::to_string(index + 1) + ".HVK205")).string();
    }
    // The keyboard's memory holds the profile's header, colour maps and key tables.
    bool MemoryHoldsProfile(const profiles::KeyboardProfile& profile) const {
        const auto memory = simKeyboard->Memory();
        const auto holds = [&](std::size_t address, std::span<const std::uint8_t> bytes) {
            return std::equal(bytes.begin(), bytes.end(),
                              memory.begin() + static_cast<long>(address));
        };
        return holds(keyboard::kHeaderAddress, profile.header) &&
               holds(keyboard::kMapsAddress, profile.maps) &&
               holds(keyboard::kKeysAddress, profile.keyTables);
    }
    void SelectQuietly(int index) {
        keyboard->SetSwitchingProfile(true);
        keyboard->SelectProfile(index);
        keyboard->SetSwitchingProfile(false);
    }
};

TEST_F(KeyboardWriteBack, ResetOfAProfileThatIsNotActiveLeavesTheOtherFilesAlone) {
    AttachKeyboard();
    keyboard->GetAssignment(1, 0)->block = keyboard::FindKeyTemplate("Copy")->Block();
    keyboard->Profile(0).maps[5] = 0x40;
    keyboard->Commit(true);
    SelectQuietly(2);
    std::map<int, std::vector<std::uint8_t>> before;
    for (int i : {0, 1, 3, 4}) before[i] = *ReadFileBytes(ProfileFile(i));

    keyboard->ResetToDefault();

    for (const auto& [index, bytes] : before)
        EXPECT_EQ(*ReadFileBytes(ProfileFile(index)), bytes) << "profile " << index + 1;
    EXPECT_EQ(keyboard->ActiveProfile(), 2);
    EXPECT_TRUE(MemoryHoldsProfile(keyboard->Profile(2)));
}

// Writes refused by the keyboard at the n-th write of an Apply (command 1, command 2 and the two
// header chunks come first): what was not acknowledged is written again by the next Apply.
TEST_F(KeyboardWriteBack, RefusedWriteIsWrittenAgainByTheNextApply) {
    const struct {
        const char* where;
        int write;
        const char* key;  // the new function of key 4
    } cases[] = {
        {"header", 2, "Paste"}, {"colour maps", 4, "Copy"}, {"key table", 4 + 34 + 2, "Cut"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        AttachKeyboard();
        profiles::KeyboardProfile& current = keyboard->CurrentRecord();
        current.maps[7] ^= 0x11;
        current.keys[3].block = keyboard::FindKeyTemplate(c.key)->Block();
        simKeyboard->Faults().rejectWriteAfter = c.write;
        keyboard->Commit(true);
        EXPECT_FALSE(MemoryHoldsProfile(current));
        keyboard->Commit(true);
        EXPECT_TRUE(MemoryHoldsProfile(current));
        DetachKeyboard();
    }
}

TEST_F(KeyboardWriteBack, HeaderChangedDuringTheAttachWriteBackIsWrittenAgain) {
    simKeyboard->ChangeHeaderDuringNextWrite(
        [](std::span<std::uint8_t> header) { header[0] ^= 1; });
    AttachKeyboard();
    const auto wire = Wire("keyboard");
    EXPECT_EQ(std::count(wire.begin(), wire.end(), "c5:59@0"), 2) << "header written again";
    EXPECT_FALSE(keyboard->HeaderRetry());
    EXPECT_TRUE(MemoryHoldsProfile(keyboard->Profile(0)));
}

// Commands 7 (Apply, reset) and 0x23 (end of the preview) end the lock keys' preview colours: the
// next live upload carries no indicator flags in its end-of-upload command 0x22.
TEST_F(KeyboardWriteBack, IndicatorFlagsEndWithTheStoredSettings) {
    const struct {
        const char* sequence;
        std::function<void(KeyboardDevice&)> run;
    } cases[] = {
        {"Apply", [](KeyboardDevice& k) { k.Commit(true); }},
        {"reset", [](KeyboardDevice& k) { k.ResetToDefault(); }},
        {"end of the preview", [](KeyboardDevice& k) { k.UploadLive(0, true, false); }},
    };
    AttachKeyboard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sequence);
        keyboard->UploadLive(1, false, false);
        keyboard->SetIndicatorFlags(0x83);
        c.run(*keyboard);
        const std::size_t mark = Mark("keyboard");
        keyboard->UploadLive(1, false, false);
        std::vector<std::uint8_t> end;
        for (const test::TraceLine& line : Lines("keyboard", mark))
            if (line.kind == "out" && line.bytes[0] == keyboard::kEndMapUpload) end = line.bytes;
        ASSERT_GE(end.size(), 5u);
        EXPECT_EQ(end[4], 0);
    }
}

}  // namespace
}  // namespace vt
