// A kind's ini file whose active-profile value had to be replaced: the attach must not take the
// device's memory (another profile's settings) into the stand-in profile's intact file.

#include <gtest/gtest.h>

#include <map>

#include "device/keyboard/key_templates.h"
#include "device/keyboard/keyboard_fixture.h"
#include "platform/atomic_file.h"

namespace vt {
namespace {

using test::KeyboardFixture;

class UnknownActiveProfile : public KeyboardFixture {
  protected:
    std::map<std::string, std::vector<std::uint8_t>> ProfileFiles() const {
        std::map<std::string, std::vector<std::uint8_t>> files;
        for (const auto& entry : std::filesystem::directory_iterator(Config()))
            if (entry.path().filename().string().starts_with("Default"))
                files[entry.path().filename().string()] = *ReadFileBytes(entry.path());
        return files;
    }
    // A new run: device objects that read the files again.
    void Restart() {
        keyboard = std::make_unique<KeyboardDevice>();
        pad = std::make_unique<MousePadDevice>();
        keyboard->SetHidController(&bus);
        pad->SetHidController(&bus);
    }
};

TEST_F(UnknownActiveProfile, DevicesGetTheStandInProfileAndTheFilesStay) {
    const struct {
        const char* ini;
        const char* key;  // profile 2's first key
        std::uint8_t brightness;
    } cases[] = {{"[Setting]\nActiveProfile=\n", "Paste", 1},
                 {"[Setting]\nActiveProfile=two\n", "Copy", 2},
                 {"\x01\xfe\n", "Cut", 0}};
    AttachKeyboard();
    AttachPad();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        // Profile 2 is made the active one and written to both devices.
        keyboard->SelectProfile(1);
        keyboard->CurrentRecord().keys[0].block = keyboard::FindKeyTemplate(c.key)->Block();
        keyboard->Commit(true);
        pad->SelectProfile(1);
        pad->CurrentRecord().block[1] = c.brightness;
        pad->Commit(true);
        DetachKeyboard();
        DetachPad();
        ASSERT_TRUE(WriteFileAtomic(Config() / "Config_HVK205.ini", std::string(c.ini)));
        ASSERT_TRUE(WriteFileAtomic(Config() / "Config_HVM205.ini", std::string(c.ini)));
        const auto before = ProfileFiles();

        Restart();
        AttachKeyboard();
        AttachPad();
        EXPECT_EQ(keyboard->ActiveProfile(), 0);
        const auto after = ProfileFiles();
        for (const auto& [name, bytes] : before) EXPECT_TRUE(after.at(name) == bytes) << name;
        const auto& header = keyboard->Profile(0).header;
        EXPECT_TRUE(std::equal(header.begin(), header.end(), simKeyboard->Memory().begin()));
        EXPECT_EQ(simPad->Memory()[1], pad->Profile(0).block[1]);
    }
}

}  // namespace
}  // namespace vt
