// Changes from elsewhere while a window edits a device, on both simulated devices: a switch by
// game, an unplug and the command line's writes during each edit session. A case ends as a user
// who applied nothing in the window: the session is left (Cancel, or OK where the window's own
// Apply would still be needed) and the main window cancelled. The profile files, the macro
// library and both devices' memory must then hold what the same change gives without a
// session open: what the user applied, and nothing of the session.

#include <QKeyEvent>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/control_client.h"
#include "app/light_sync_page.h"
#include "app/macro_manager_host.h"
#include "app/profile_manager_window.h"
#include "app/profile_switcher.h"
#include "app/simulated_app.h"
#include "device/keyboard/keyboard_device.h"
#include "macros/exchange_file.h"
#include "macros/macro_test_util.h"
#include "sim/keyboard/sim_keyboard.h"
#include "sim/mousepad/sim_mouse_pad.h"
#include "ui/colour/colour_dialog.h"
#include "ui/macro_manager/macro_manager_window.h"
#include "ui/pages/view/skin_device_page.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::WaitFor;

// The same text is stored as the profile's bound path and sent as the window event's path; the
// switch depends on the two matching.
constexpr const char* kGame = "/opt/Games/Bound Game";
// Counted from 0, and not profile 0, which the keyboard starts on, so that a switch shows.
constexpr int kGameProfile = 2;
constexpr int kKeyboard = 0;
constexpr int kCapsLockKey = 58;

// PageEdit stands for what a device page changed and nobody applied yet: not a session, but a
// change from elsewhere must not apply it either.
enum class Session {
    None,
    PageEdit,
    LightSync,
    ColourDialog,
    Manager,
    // The typed name must leave no trace here either: the manager's APPLY is still followed by the
    // main window's Cancel, and the outcome is compared with a run that had no session.
    ManagerApplied,
    MacroManager,
    MacroRecording
};
enum class Change { GameSwitch, Unplug, VtctlKey, VtctlMacro, VtctlProfile };

const char* Name(Session s) {
    // Looked up by the enumerator's number, so the strings must keep the order of Session:
    // MacroRecording is 7 and takes the eighth. An enumerator added without a string would read
    // past the end.
    constexpr const char* names[] = {"no session",      "unapplied page edits",
                                     "light-sync page", "colour dialog",
                                     "profile manager", "profile manager after APPLY",
                                     "macro manager",   "macro manager while it records"};
    return names[static_cast<int>(s)];
}
const char* Name(Change c) {
    constexpr const char* names[] = {"game switch", "unplug", "vtctl key", "vtctl macro",
                                     "vtctl profile"};
    return names[static_cast<int>(c)];
}

// What the user's data is after a case: every file of the program's folder and the devices'
// memory.
struct Outcome {
    // Keyed by bare file name, which lets two runs be compared file by file.
    std::map<std::string, Bytes> files;
    Bytes keyboard;
    Bytes pad;
};

class EditSessionsTest : public test::SimulatedApp {
  protected:
    // A fresh program folder and blank devices; a game bound to the keyboard's third profile and
    // a macro in the library, both saved.
    void StartPrepared() {
        // The previous case's program has to end before its folder is removed, or it could still
        // write into the new one.
        app_.reset();
        fs::remove_all(Config());
        Start(true, true);
        ASSERT_TRUE(WaitFor([&] {
            return Registry().IsDevicePresent(true, 0) && Registry().IsDevicePresent(true, 1);
        }));
        ASSERT_TRUE(Registry().SelectDevice(kKeyboard, false, false));
        ProfileSwitcher& profiles = app_->Profiles();
        profiles.ManageProfiles(-1, {});
        const std::u16string game = QString(kGame).toStdU16String();
        std::copy(game.begin(), game.end(), profiles.ProfileBuffer().paths[kGameProfile].begin());
        profiles.ManageProfiles(1, {});
        // The binding must be applied here: Run ends with the main window's Cancel, which would
        // otherwise drop it along with the session's edits.
        Window().MainSkin()->FireElement("Apply");
        macros::MacroStore& store = app_->Macros().Store();
        // The macro sessions select or delete number 0 and the vtctl key request asks for Fire by
        // name, so both need this to be the library's first macro.
        ASSERT_GE(
            store.AddFromRecord(u"Fire", macros::samples::MacroRecord(u"Fire", {0x2001, 0x6001})),
            0);
        ASSERT_TRUE(store.SaveStore());
        const auto burst =
            macros::EncodeExchangeFile(macros::samples::MacroRecord(u"Burst", {0x2002, 0x6002}));
        // The stream is a temporary, so the file is closed when this statement ends, before a
        // request can name it.
        std::ofstream(BurstFile(), std::ios::binary)
            .write(reinterpret_cast<const char*>(burst.data()),
                   static_cast<std::streamsize>(burst.size()));
    }
    fs::path BurstFile() const { return dir_ / "burst.macro"; }

    // Returns once everything posted to the program's event queue before it has run.
    void Drain() {
        bool reached = false;
        // Qt delivers events of equal priority in the order they were posted, so once this call
        // has run, those queued ahead of it have run too.
        QMetaObject::invokeMethod(
            &app_->Profiles(), [&reached] { reached = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(WaitFor([&] { return reached; }));
    }

    // The change, made while the session is open; it gets its chance to land there: a game
    // switch has been offered to the registry, a request has been served or held back.
    void MakeChange(Change change) {
        switch (change) {
            case Change::GameSwitch:
                app_->Profiles().ShellWindowEvent(kGame, true);
                // Waiting for the switch itself would time out here, since an open session may
                // hold it back; Run waits for it after the session is left.
                Drain();
                return;
            case Change::Unplug:
                Sim().Bus().Unplug(Sim().KeyboardHandle());
                // Without this wait the session could be left before the registry had noticed the
                // unplug, and the case would test nothing.
                EXPECT_TRUE(WaitFor([&] { return !Registry().IsDevicePresent(false, kKeyboard); }));
                return;
            case Change::VtctlKey:
                sent_ = std::make_unique<test::Sent>(std::vector<std::string>{
                    "key", "keyboard", "4", "MacroSelect", "Fire", "until-pressed"});
                break;
            case Change::VtctlMacro:
                sent_ = std::make_unique<test::Sent>(
                    std::vector<std::string>{"macro", "import", BurstFile().string()});
                break;
            case Change::VtctlProfile:
                sent_ = std::make_unique<test::Sent>(
                    std::vector<std::string>{"profile", "keyboard", "4"});
                break;
        }
        bool deferred = false;
        // Ends the connection on return, as the lambda refers to a local variable and a later
        // deferral must not reach it.
        QObject context;
        QObject::connect(&app_->Guard(), &InstanceGuard::RequestDeferred, &context,
                         [&deferred] { deferred = true; });
        // Either end is fine: a request that the session does not concern is answered at once,
        // another is deferred until the session is left. The guard works from this thread's event
        // loop, which first runs inside this wait, so connecting after the send misses no signal.
        EXPECT_TRUE(WaitFor([&] { return deferred || sent_->done.load(); }));
    }

    static void Type(QLineEdit* edit, const QString& text) {
        edit->setText(text);
        // setText alone does not count as the user finishing the edit; the Return key does.
        // sendEvent delivers it before returning, so the event can live on the stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &press);
    }

    // Opens the session, edits in it, makes the change and leaves the session as the user would.
    void RunSession(Session session, Change change) {
        switch (session) {
            case Session::None:
                MakeChange(change);
                break;
            case Session::PageEdit:
                // Changes the device object without applying it, and nothing in this case takes it
                // back: that is left to Run's Cancel. The cast to a reference throws if the
                // current device is not the keyboard.
                dynamic_cast<KeyboardDevice&>(Current()).SetKeyColour(0, kCapsLockKey, 0x3366CC);
                MakeChange(change);
                break;
            case Session::LightSync: {
                // Device pages are numbered from 0, so the page count is the number just past the
                // last of them, where the light-sync page sits.
                Window().ShowPage(Current().PageCount());
                ASSERT_TRUE(Window().LightSync().IsOpen());
                skin::SkinPage& page = *Window().LightSyncSkin();
                // Bringing the mouse pad into the session gives the comparison of its memory
                // something to catch. Setting an element only changes its state; firing it runs
                // what a click would.
                page.SetElementChecked("Device Icon MousePad", true);
                page.FireElement("Device Icon MousePad");
                page.SetTrackPosition("red", 0x40);
                page.FireElement("red");
                MakeChange(change);
                Window().ShowPage(0);
                break;
            }
            case Session::ColourDialog:
                Window().ShowPage(2);
                // The steps are handed over before the click that opens the dialog, because that
                // call returns only when the dialog has closed. The manager windows below are
                // driven the same way.
                test::WhenReady(
                    [this] {
                        const ColourDialog* dialog = Window().ColourDialogWindow();
                        return dialog && dialog->isVisible();
                    },
                    [this, change] {
                        ColourDialog& dialog = *Window().ColourDialogWindow();
                        dialog.Skin()->SetTrackPosition("red", 17);
                        dialog.Skin()->FireElement("red");
                        MakeChange(change);
                        // The change may have closed the dialog already, and then there is no
                        // session left to cancel.
                        if (dialog.isVisible()) dialog.Skin()->FireElement("BUTTON_CANCEL");
                    });
                PageSkin(Current(), 2)->FireElement("Mode1 Color");
                break;
            case Session::Manager:
            case Session::ManagerApplied:
                test::WhenReady(
                    [this] {
                        const ProfileManagerWindow* manager = app_->Profiles().ProfileManager();
                        return manager && manager->isVisible();
                    },
                    [this, session, change] {
                        ProfileManagerWindow& manager = *app_->Profiles().ProfileManager();
                        Type(manager.NameEdit(), "Edited");
                        if (session == Session::ManagerApplied)
                            manager.Skin()->FireElement("Profile Apply");
                        MakeChange(change);
                        if (manager.isVisible()) manager.Skin()->FireElement("BUTTON_OK");
                    });
                // With 0 the call opens the manager window, unlike the -1 and 1 in StartPrepared,
                // which go round a direct edit of the buffer.
                app_->Profiles().ManageProfiles(0, Window().geometry());
                break;
            case Session::MacroManager:
            case Session::MacroRecording:
                test::WhenReady([this] { return app_->Macros().Window().isVisible(); },
                                [this, session, change] {
                                    MacroManagerWindow& manager = app_->Macros().Window();
                                    if (session == Session::MacroRecording) {
                                        app_->Macros().Store().SelectMacro(0);
                                        manager.Skin()->FireElement("BUTTON_Start_Record");
                                        EXPECT_TRUE(manager.Recorder().Recording());
                                    } else {
                                        // In the vtctl key case this removes the very macro the
                                        // request names. Run expects status 0, so the request has
                                        // to be carried out with Fire back in the library, after
                                        // the Cancel.
                                        app_->Macros().Store().DeleteMacro(0);
                                    }
                                    MakeChange(change);
                                    if (change == Change::Unplug) {
                                        // The window closes some time after the registry drops the
                                        // device; checking its visibility too early would fire
                                        // Cancel at a window that is about to close by itself.
                                        EXPECT_TRUE(WaitFor([&] { return !manager.isVisible(); }))
                                            << "an unplug cancels the window";
                                    }
                                    if (manager.isVisible())
                                        manager.Skin()->FireElement("BUTTON_CANCEL");
                                });
                app_->Macros().OpenWithoutKey();
                break;
        }
    }

    // The order matters: leave the session, let the held change finish, cancel the main window,
    // and only then read files and memory.
    Outcome Run(Session session, Change change) {
        StartPrepared();
        RunSession(session, change);
        if (sent_) {
            // A deferred request is answered only now that the session is over. The client thread
            // stores the reply before it sets done, so the reply can be read once done is true.
            EXPECT_TRUE(WaitFor([&] { return sent_->done.load(); }));
            EXPECT_TRUE(sent_->reply && sent_->reply->status == 0)
                << (sent_->reply ? sent_->reply->err : "no reply");
            sent_.reset();
        }
        if (change == Change::GameSwitch) {
            Device& keyboard = *Registry().DeviceAt(kKeyboard);
            // A held switch is made after the session ends. Both numbers must reach the game's
            // profile, or the memory could be read halfway through the switch.
            EXPECT_TRUE(WaitFor([&] {
                return keyboard.CurrentProfile() == kGameProfile &&
                       keyboard.ActiveProfile() == kGameProfile;
            }));
        }
        // Comes after the waits, so the change from elsewhere is already in place and Cancel has
        // only unapplied edits to drop.
        Window().MainSkin()->FireElement("Cancel");

        Outcome outcome;
        for (const fs::directory_entry& entry : fs::directory_iterator(Config())) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            outcome.files[entry.path().filename().string()] =
                Bytes(std::istreambuf_iterator<char>(in), {});
        }
        // Read from the simulated hardware and not from the program's device objects, so it shows
        // what was really written, and it can be read even after an unplug.
        const auto keyboard = Sim().Keyboard()->Memory();
        const auto pad = Sim().MousePad()->Memory();
        outcome.keyboard.assign(keyboard.begin(), keyboard.end());
        outcome.pad.assign(pad.begin(), pad.end());
        return outcome;
    }

    // Kept in the fixture because a deferred request outlives MakeChange. Destroying it joins the
    // client's thread, so Run waits for done first; a reset before that would block this thread
    // while the client still waits for its answer.
    std::unique_ptr<test::Sent> sent_;
};

TEST_F(EditSessionsTest, WhatChangesDuringASessionLeavesOnlyWhatTheUserApplied) {
    for (const Change change : {Change::GameSwitch, Change::Unplug, Change::VtctlKey,
                                Change::VtctlMacro, Change::VtctlProfile}) {
        // The yardstick for one change: the same steps with no session. Five changes with seven
        // sessions each, plus these five, make 40 runs, each from a fresh folder and blank
        // devices.
        const Outcome applied = Run(Session::None, change);
        for (const Session session :
             {Session::PageEdit, Session::LightSync, Session::ColourDialog, Session::Manager,
              Session::ManagerApplied, Session::MacroManager, Session::MacroRecording}) {
            SCOPED_TRACE(std::string(Name(change)) + " during the " + Name(session));
            const Outcome outcome = Run(session, change);
            EXPECT_EQ(outcome.keyboard, applied.keyboard);
            EXPECT_EQ(outcome.pad, applied.pad);
            // at throws if the session's run lacks a file, and the size check below finds one that
            // only that run wrote, so the two sets of files must be equal.
            for (const auto& [file, bytes] : applied.files)
                EXPECT_EQ(outcome.files.at(file), bytes) << file;
            EXPECT_EQ(outcome.files.size(), applied.files.size());
        }
    }
}

TEST_F(EditSessionsTest, OfTheSwitchesThatWaitedForASessionTheLatestIsMade) {
    StartPrepared();
    ProfileSwitcher& profiles = app_->Profiles();
    profiles.ManageProfiles(-1, {});
    const std::u16string other = u"/opt/Games/Other Game";
    // A second game on another profile: the first is bound to 2 and this one to 4, so the result
    // tells which switch was made.
    std::copy(other.begin(), other.end(), profiles.ProfileBuffer().paths[4].begin());
    profiles.ManageProfiles(1, {});
    Window().MainSkin()->FireElement("Apply");
    Device& keyboard = Current();
    std::vector<int> seen;
    QObject context;
    // Records the profile after each switch, so a brief stop at profile 2 would show even if the
    // keyboard ended on 4.
    QObject::connect(&Registry(), &DeviceRegistry::profileSwitched, &context, [&](int index) {
        seen.push_back(Registry().DeviceAt(index)->CurrentProfile());
    });
    Window().ShowPage(Current().PageCount());
    profiles.ShellWindowEvent(kGame, true);
    profiles.ShellWindowEvent("/opt/Games/Other Game", true);
    // Both window events have now been handled with the page still open, so the check below proves
    // a switch held back and not one merely late.
    Drain();
    EXPECT_EQ(keyboard.CurrentProfile(), 0) << "the light-sync page holds the keyboard";
    Window().ShowPage(0);
    EXPECT_TRUE(WaitFor([&] { return keyboard.ActiveProfile() == 4; }));
    // One entry only: the switch to 2 was replaced by the later one while it waited, not made
    // first and then overtaken.
    EXPECT_EQ(seen, std::vector<int>{4});
}

}  // namespace
}  // namespace vt
