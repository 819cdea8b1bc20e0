// The main window's Apply when the device does not take the settings or their files cannot be
// written: the program's message box says so, and the window stays open with the settings.

#include <filesystem>
#include <functional>
#include <string>

#include "app/simulated_app.h"
#include "device/keyboard/keyboard_device.h"
#include "sim/keyboard/sim_keyboard.h"
#include "ui/lang/lang_text.h"
#include "ui/message_box/message_box_window.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::WaitFor;

// Takes the shared fixture as it is, so the application, its window and the simulated devices come
// from Start and the accessors it inherits.
class ApplyFailureTest : public test::SimulatedApp {};

TEST_F(ApplyFailureTest, AFailedApplyIsShownAndTheWindowStaysOpen) {
    Start(true, false);
    // Both conditions are reached through events, so the wait runs the event loop. The cast below
    // needs the keyboard as the current device and throws if it is another.
    ASSERT_TRUE(
        WaitFor([&] { return Window().isVisible() && Registry().IsDevicePresent(true, 0); }));
    auto& keyboard = dynamic_cast<KeyboardDevice&>(Current());
    const QString keyboardName = LangText(keyboard.Descriptor().displayNameRow);
    const QString folder = QString::fromStdString(Config().string() + "/");
    const fs::path profileFile = keyboard.ProfilePath(0);
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::function<void()> mend;
        QString title;
        QString second;
    };
    // Each case pairs a fault with its undoing, so the second starts from a working keyboard and
    // the final Ok meets neither.
    const Case cases[] = {
        {"the keyboard rejects the writes", [&] { Sim().Keyboard()->Faults().rejectWrites = true; },
         [&] { Sim().Keyboard()->Faults() = {}; }, keyboardName, QString()},
        {"the profile file cannot be written",
         [&] {
             // A directory under the profile's own path cannot be opened as a file for writing. It
             // stays empty, so a plain remove is enough to mend it.
             fs::remove(profileFile);
             fs::create_directory(profileFile);
         },
         [&] { fs::remove(profileFile); }, LangText(151), folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.fail();
        // The index makes the colours differ, 0x102030 and then 0x102031, so each round has a new
        // change to apply.
        keyboard.SetKeyColour(0, 58, 0x102030 + static_cast<int>(&c - cases));
        QString title;
        QString message;
        QString second;
        // Starts true so that the check below fails if the box never opened.
        bool cancellable = true;
        // Armed before Ok is fired, because the box has to be read and closed while that call is
        // still running.
        test::WhenReady(
            [&] { return Window().FormHint()->Skin() && Window().FormHint()->isVisible(); },
            [&] {
                skin::SkinPage* box = Window().FormHint()->Skin();
                title = box->GetElementText("Caption Title");
                message = box->GetElementText("Caption Message");
                second = box->GetElementText("Caption Message1");
                // It informs: its one button closes it.
                cancellable = box->FindElement("BUTTON_CANCEL") != nullptr;
                box->FireElement("BUTTON_OK1");
            });
        Window().MainSkin()->FireElement("Ok");
        EXPECT_EQ(message, LangText(288));
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(second, c.second);
        EXPECT_FALSE(cancellable);
        EXPECT_TRUE(Window().isVisible() && !Window().isMinimized()) << "Ok stays with a failure";
        c.mend();
    }
    Window().MainSkin()->FireElement("Ok");
    EXPECT_FALSE(Window().isVisible() && !Window().isMinimized()) << "Ok closes once it worked";
}

}  // namespace
}  // namespace vt
