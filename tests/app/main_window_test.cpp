// The main window on simulated devices, through the real registry and HID layer: clicks on the
// main skin's elements, the page tabs, committing, the reset question and the profile switch.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/app_controller.h"
#include "app/app_state.h"
#include "app/main_window.h"
#include "app/no_device_window.h"
#include "app/profile_switcher.h"
#include "app/tray_controller.h"
#include "device/device.h"
#include "device/device_host.h"
#include "device/device_runtime.h"
#include "device/keyboard/key_templates.h"
#include "device/keyboard/keyboard_device.h"
#include "device/mousepad/mouse_pad_device.h"
#include "device/profiles/profile_records.h"
#include "device/registry/device_registry.h"
#include "platform/atomic_file.h"
#include "platform/system/autostart.h"
#include "sim/bus/sim_setup.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "support/xvfb_server.h"
#include "ui/key_editor/key_edit.h"
#include "ui/key_editor/key_function_editor.h"
#include "ui/lang/lang_table.h"
#include "ui/lang/lang_text.h"
#include "ui/message_box/message_box_window.h"
#include "ui/option_page/option_page.h"
#include "ui/pages/view/skin_device_page.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Xlib names event types with macros that clash with Qt's enumerators.
#undef KeyPress
#undef KeyRelease

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::WaitFor;

// Each test gets its own temporary folder, which holds the runtime directory and the program's
// files. The fields `trace_`, `config_` and `hide_` feed the command line and folders, so a test
// sets them before Start; later changes do not reach the running program.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureApplication();
        // The state behind App() is shared by the whole process, so what an earlier test left
        // there is cleared first.
        App() = AppState{};
        // The desktop convention for XDG_RUNTIME_DIR asks for a directory that its owner alone can
        // enter, hence mode 0700. A directory per test also keeps a running copy of the program
        // out of the way.
        fs::create_directories(dir_ / "run");
        ::chmod((dir_ / "run").c_str(), 0700);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((dir_ / "run").string()));
    }

    // Builds the controller, checks that it did not decide to quit, and then finishes the startup.
    // The new controller is constructed before the assignment destroys an old one, so a test that
    // restarts calls `app_.reset()` first; otherwise two would exist for a moment.
    MainWindow& Start(bool keyboard, bool mousePad, bool demo = false) {
        CommandLine commandLine;
        commandLine.simulateKeyboard = keyboard;
        commandLine.simulateMousePad = mousePad;
        commandLine.demo = demo;
        commandLine.hide = hide_;
        commandLine.traceHid = trace_;
        ProgramFolders folders;
        // One folder serves as program, data and configuration folder unless `config_` names
        // another, so profiles and settings land under "prog/".
        folders.program = folders.data = folders.config = (dir_ / "prog/").string();
        if (!config_.empty()) folders.config = config_;
        folders.skins = SkinsFolder();
        app_ = std::make_unique<AppController>(commandLine, folders);
        EXPECT_FALSE(app_->Terminating());
        app_->FinishStartup();
        return app_->Window();
    }

    // Starts on the keyboard with the desktop watchers (game switching, lock states) on the
    // private X server `server`; the window itself stays offscreen.
    void StartOnDesktop(const test::XvfbServer& server) {
        // DISPLAY is set just for the startup, during which the watchers connect. It is removed
        // afterwards, not put back to an earlier value, so later tests do not find a server that
        // has gone.
        qputenv("DISPLAY", QByteArray::fromStdString(server.Display()));
        Start(true, false);
        qunsetenv("DISPLAY");
    }

    static std::string SkinsFolder() {
        return (fs::path(VT_PROGRAM_BINARY).parent_path() / "skins/").string();
    }
    MainWindow& Window() { return app_->Window(); }
    ProfileSwitcher& Profiles() { return app_->Profiles(); }
    skin::SkinPage& Skin() { return *Window().MainSkin(); }
    Device& Current() { return *app_->Registry()->CurrentDevice(); }
    // Needs an element of that name; Visible below accepts a missing one, because a tab that is
    // not shown no longer has its "PageN" name.
    bool Enabled(const char* name) { return Skin().FindElement(name)->enabled; }
    bool Visible(const char* name) {
        const skin::SkinButton* e = Skin().FindElement(name);
        return e && e->visible;
    }

    // Answers the next message box with a click on `button`, keeping what it showed.
    void AnswerMessage(const char* button, QString* title = nullptr) {
        // The box runs its own event loop inside the click that opens it, so the answer has to be
        // queued before that click. The timer then fires inside the box's loop, when its skin
        // exists.
        QTimer::singleShot(0, &Window(), [this, button, title] {
            skin::SkinPage* box = Window().FormHint()->Skin();
            ASSERT_NE(box, nullptr);
            // Read before the button fires, since the box has no skin any more once it is closed.
            if (title) *title = box->GetElementText("Caption Title");
            box->FireElement(button);
        });
    }

    // Answers the next popup menu: presses Return on the top-level item `item`, or closes the
    // menu with nothing chosen when item is null.
    static void AnswerPopup(const char* item) {
        // Queued before the click, as with AnswerMessage: the menu blocks its caller, and the
        // timer fires while it is the active popup.
        QTimer::singleShot(0, [item] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            if (item == nullptr) {
                menu->close();
                return;
            }
            // Return acts on the active action, so the item is made active first. If the name is
            // not found, no action is active and nothing is chosen.
            menu->setActiveAction(menu->findChild<QAction*>(QString::fromLatin1(item)));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &press);
        });
    }

    // Answers the key-function editor once it is open (polling, as a menu comes first).
    void AnswerEditor(std::function<void(KeyFunctionEditor&)> answer) {
        // A single queued call would fire while the function menu is still up, so a repeating
        // timer looks for the editor every 10 ms until it has a skin and is visible.
        auto* poll = new QTimer(&Window());
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, answer] {
            auto* editor = Window().findChild<KeyFunctionEditor*>();
            if (editor == nullptr || editor->Skin() == nullptr || !editor->isVisible()) return;
            poll->deleteLater();
            // Stopped before the answer runs, because the answer may let further events through
            // and must not be given twice.
            poll->stop();
            answer(*editor);
        });
        poll->start(10);
    }

    // The addresses of the memory writes to the keyboard in the trace, from the `from`-th line.
    std::vector<int> KeyboardWrites(std::size_t from) const {
        std::ifstream in(trace_);
        std::vector<int> addresses;
        std::string line;
        for (std::size_t n = 0; std::getline(in, line); ++n) {
            // A trace line is five words: time, device, direction, id and the bytes in hex. The
            // line number is counted for skipped lines too, so `from` matches what TraceLines
            // returned earlier.
            std::istringstream words(line);
            std::string ms, device, kind, id, hex;
            words >> ms >> device >> kind >> id >> hex;
            if (n < from || device != "keyboard" || kind != "out" || hex.size() < 6) continue;
            // The first byte, two hex digits, must be 4 for a memory write. The address follows
            // low byte first, so its digit pairs are swapped before parsing: "04100C" gives
            // "0C10", which is 0xC10. Six digits are the least that hold both, hence the size test
            // above.
            if (std::stoi(hex.substr(0, 2), nullptr, 16) == 4)
                addresses.push_back(std::stoi(hex.substr(4, 2) + hex.substr(2, 2), nullptr, 16));
        }
        return addresses;
    }
    // Counts line ends, so the result is the index of the next line to be written and can be
    // passed on as `from`.
    std::size_t TraceLines() const {
        std::ifstream in(trace_);
        return static_cast<std::size_t>(
            std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
    }

    test::TempDir dir_;
    std::string trace_;
    std::string config_;  // empty: the program's folder
    bool hide_ = false;
    // Declared last and therefore destroyed first, so the program has ended before its temporary
    // folder is deleted.
    std::unique_ptr<AppController> app_;
};

TEST_F(MainWindowTest, StartsOnTheSimulatedDevicesAndShowsTheWindow) {
    MainWindow& form = Start(true, true);
    // WaitFor runs the event loop until the condition holds; the long limit is a ceiling for slow
    // machines, not a delay.
    EXPECT_TRUE(WaitFor([&] { return form.isVisible(); }, 30000));
    EXPECT_TRUE(app_->Tray().Visible());
    EXPECT_TRUE(form.Openable());
    EXPECT_TRUE(Skin().GetElementText("SW/FW Version").startsWith("SW: "));
    EXPECT_EQ(Skin().GetElementText("Device Caption"),
              LangText(Current().Descriptor().displayNameRow));
}

TEST_F(MainWindowTest, DeviceButtonsNeedTwoReadyDevices) {
    {
        Start(true, false);
        for (const char* name : {"Prev Device Page", "Next Device Page", "Device Select Popup"})
            EXPECT_FALSE(Enabled(name)) << name;
        // The first program ends and the shared state is cleared by hand, because SetUp does this
        // just once per test.
        app_.reset();
    }
    App() = AppState{};
    Start(true, true);
    // The starting index is remembered rather than assumed, so the test holds whichever device
    // comes up first. With two devices, Next must leave it and Prev must return to it.
    const int first = app_->Registry()->CurrentIndex();
    for (const char* name : {"Prev Device Page", "Next Device Page", "Device Select Popup"})
        EXPECT_TRUE(Enabled(name)) << name;
    Skin().FireElement("Next Device Page");
    EXPECT_NE(app_->Registry()->CurrentIndex(), first);
    Skin().FireElement("Prev Device Page");
    EXPECT_EQ(app_->Registry()->CurrentIndex(), first);
}

TEST_F(MainWindowTest, DemoShowsVirtualDevices) {
    Start(false, false, true);
    EXPECT_TRUE(Skin().GetElementText("SW/FW Version").startsWith("DEMO-SW: "));
    EXPECT_TRUE(Skin().GetElementText("HW Version").endsWith("(Virtual Device)"));
}

TEST_F(MainWindowTest, TabsFollowTheDevicePagesAndLightSync) {
    Start(true, true);
    // Table of (device index, tabs shown).
    for (int device = 0; device < 2; ++device) {
        ASSERT_TRUE(app_->Registry()->SelectDevice(device, false, false));
        const int pages = Current().PageCount();
        // Light sync takes one tab after the device's own pages, and there are four tabs in all.
        // Three pages with light sync fill them; four pages leave no tab for it, which is why the
        // click further down is guarded by `pages < 4`.
        const int tabs = std::min(pages + (Current().Descriptor().hasLightSync ? 1 : 0), 4);
        for (int i = 0; i < 4; ++i) {
            const std::string name = "Page" + std::to_string(i + 1);
            EXPECT_EQ(Visible(name.c_str()), i < tabs) << device << " " << name;
            if (i >= tabs) {
                EXPECT_EQ(Skin().FindElement(name), nullptr);
                // A tab that is not shown is renamed with its zero-based index, so an unused
                // "Page4" is found as "[Ryn-Remove-Page-3]" and no longer under its old name.
                EXPECT_NE(Skin().FindElement("[Ryn-Remove-Page-" + std::to_string(i) + "]"),
                          nullptr);
            }
        }
        if (pages < 4 && Current().Descriptor().hasLightSync) {
            // The tab names count from 1, so a device with three pages has light sync on "Page4".
            const std::string sync = "Page" + std::to_string(pages + 1);
            EXPECT_EQ(Skin().GetElementText(sync), LangText(233));
            Skin().FireElement(sync);
            EXPECT_TRUE(Window().LightSyncPageOpen());
            EXPECT_EQ(Skin().GetElementText("Page Caption"), LangText(233));
        }
        Skin().FireElement("Page1");
        EXPECT_FALSE(Window().LightSyncPageOpen());
        EXPECT_EQ(Current().RequestedPage(), 0);
        EXPECT_EQ(Skin().GetElementText("Page Caption"), LangText(Current().PageCaptionRow(0)));
    }
}

TEST_F(MainWindowTest, APageBuiltOnItsFirstVisitShowsTheDevicesCurrentState) {
    Start(true, true);
    auto& keyboard = dynamic_cast<KeyboardDevice&>(Current());
    // The simulated mouse pad is device 1 and the keyboard device 0, which is current after the
    // start.
    auto& pad = dynamic_cast<MousePadDevice&>(*app_->Registry()->DeviceAt(1));
    // Only the page shown at start is built.
    EXPECT_NE(PageSkin(keyboard, 0), nullptr);
    EXPECT_EQ(Window().LightSyncSkin(), nullptr);
    // PageSkin gives null for a page that was not built yet. Checking it here proves that the
    // edits below come before the construction, not after it.
    for (auto [device, page] : {std::pair<Device*, int>{&keyboard, 1}, {&keyboard, 2}, {&pad, 0}})
        EXPECT_EQ(PageSkin(*device, page), nullptr) << device->PageCount() << " " << page;

    // Edits made before the first visit are on the page when it comes.
    keyboard.CurrentRecord().repeatRate = 7;
    keyboard.CurrentRecord().header[3] = 1;  // polling every 1 ms
    Skin().FireElement("Page2");
    skin::SkinPage* sensitivity = PageSkin(keyboard, 1);
    ASSERT_NE(sensitivity, nullptr);
    // Asks whether the page would show if the window did, so the result does not depend on the
    // window being on screen yet.
    EXPECT_TRUE(sensitivity->Surface()->isVisibleTo(&Window()));
    EXPECT_EQ(sensitivity->FindElement("REPEAT RATE")->trackPosition, 7);
    // The slider works on a scale of its own: the byte 1 in the record stands at position 200, not
    // 1.
    EXPECT_EQ(sensitivity->FindElement("POLLING RATE")->trackPosition, 200);
    EXPECT_EQ(sensitivity->GetElementText("REPEAT RATE str"), LangText(133));

    // The pad is edited while the keyboard is still selected, so the value must come from the
    // pad's record when its page is first built by SelectDevice.
    pad.CurrentRecord().block[pad::kSpeed] = 3;
    ASSERT_TRUE(app_->Registry()->SelectDevice(1, false, false));
    skin::SkinPage* padPage = PageSkin(pad, 0);
    ASSERT_NE(padPage, nullptr);
    EXPECT_TRUE(padPage->Surface()->isVisibleTo(&Window()));
    EXPECT_EQ(padPage->FindElement("Light Speed TrackBar")->trackPosition, 3);
}

TEST_F(MainWindowTest, ProfileButtonsFollowTheMacroGroups) {
    Start(true, true);
    for (int device = 0; device < 2; ++device) {
        ASSERT_TRUE(app_->Registry()->SelectDevice(device, false, false));
        // A negative group means the device has no macro groups. It then shows "Profile
        // Management-1"; otherwise it shows "Profile Management" and the three group buttons.
        // Groups count from 0 and the names from 1, so group 0 checks "Macro Group1".
        const int group = Current().GetMacroGroup();
        EXPECT_EQ(Visible("Profile Management-1"), group < 0) << device;
        EXPECT_EQ(Visible("Profile Management"), group >= 0) << device;
        for (const char* name : {"Macro Group1", "Macro Group2", "Macro Group3"})
            EXPECT_EQ(Visible(name), group >= 0) << device << " " << name;
        if (group >= 0) {
            const std::string selected = "Macro Group" + std::to_string(group + 1);
            EXPECT_TRUE(Skin().IsElementChecked(selected)) << device;
        }
    }
}

TEST_F(MainWindowTest, WithoutDevicesConfigOpensTheNoDeviceWindowInstead) {
    Start(false, false);
    EXPECT_FALSE(app_->Tray().Visible());
    EXPECT_FALSE(Window().Openable());
    // The tray's handler is called directly, as the icon itself is hidden without a device.
    app_->Tray().ConfigClick();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_TRUE(app_->Tray().NoDevice().isVisible());
}

TEST_F(MainWindowTest, WithoutANotificationAreaClosingMinimisesAndAnotherStartRestores) {
    // The rest of the test relies on this: with a notification area, closing would hide the window
    // instead of minimising it.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());  // none offscreen
    Start(true, false);
    ASSERT_TRUE(WaitFor([&] { return Window().isVisible(); }, 30000));
    for (const char* button : {"Exit", "Cancel"}) {
        Skin().FireElement(button);
        EXPECT_TRUE(Window().isVisible() && Window().isMinimized()) << button;
        // What a second start of the program sends.
        app_->HandleInstanceMessage({kShowRequest, kRequestCode, kRequestGuard});
        EXPECT_TRUE(WaitFor([&] { return !Window().isMinimized(); }, 30000)) << button;
    }
    // With no device left there is nothing to open: the window goes, minimised or not.
    Skin().FireElement("Exit");
    // Unplugging the last device must hide the window even though the Exit click above has just
    // minimised it.
    app_->Simulation()->Bus().Unplug(app_->Simulation()->KeyboardHandle());
    EXPECT_TRUE(WaitFor([&] { return !Window().isVisible(); }, 30000));
}

TEST_F(MainWindowTest, AClickOrADoubleClickOnTheTrayIconOpensTheWindow) {
    hide_ = true;
    Start(true, false);
    ASSERT_TRUE(WaitFor([&] { return app_->Tray().Visible(); }, 30000));
    auto* icon = app_->Tray().findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    // The flag says whether the activation opens the window. The context and middle clicks come
    // first, and the window is hidden again before each case, so one case cannot pass on the
    // result of another.
    const std::pair<QSystemTrayIcon::ActivationReason, bool> cases[] = {
        {QSystemTrayIcon::Context, false},
        {QSystemTrayIcon::MiddleClick, false},
        {QSystemTrayIcon::Trigger, true},
        {QSystemTrayIcon::DoubleClick, true},
    };
    for (const auto& [reason, opens] : cases) {
        Window().hide();
        emit icon->activated(reason);
        // An activation that should do nothing is given 200 ms to prove it, since waiting for
        // something that never comes always uses the full time; one that should open may take up
        // to 30 seconds.
        EXPECT_EQ(WaitFor([&] { return Window().isVisible(); }, opens ? 30000 : 200), opens)
            << reason;
    }
}

TEST_F(MainWindowTest, TheTrayItemStartsTheProgramWithTheDesktopOrStops) {
    const fs::path configHome = dir_ / "config-home";
    // Set before the start, so the autostart entry goes into the test's folder and not into the
    // user's own configuration.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(configHome.string()));
    Start(false, false);
    QAction* item = nullptr;
    // The menu item is found by its caption, row 329 of the language table, since the tray menu is
    // searched by text here.
    for (QAction* a : app_->Tray().Menu()->actions())
        if (a->text() == LangText(329)) item = a;
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isChecked());

    const fs::path entry = configHome / "autostart" / kAutostartFileName;
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    const auto text = ReadFileBytes(entry);
    ASSERT_TRUE(text);
    // The program's path is quoted, so a space in it does not split the command, and the argument
    // "Hide" follows it.
    EXPECT_NE(
        std::string(text->begin(), text->end())
            .find("Exec=\"" + QCoreApplication::applicationFilePath().toStdString() + "\" Hide\n"),
        std::string::npos);
    // The second trigger must delete the entry file, not just clear the check mark.
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(fs::exists(entry));
    // Removed again so that later tests in this process do not inherit a folder that is about to
    // be deleted.
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(MainWindowTest, ALanguagePickedWhereNoSettingsCanBeSavedHoldsForTheRun) {
    // A plain file stands where the configuration path needs a folder. Creating a folder below it
    // fails whatever rights the user has, so the settings cannot be saved.
    ASSERT_TRUE(WriteFileAtomic(dir_ / "blocker", std::string_view("a file, not a folder")));
    config_ = (dir_ / "blocker" / "config/").string();
    Start(true, false);
    const int chinese = static_cast<int>(LangId::SimplifiedChinese);
    QTimer::singleShot(0, [chinese] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // The language is recognised by the id in the action's data, which does not depend on how
        // the menu words or orders its entries.
        for (QAction* action : menu->actions())
            if (action->data().toInt() == chinese) menu->setActiveAction(action);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &press);
    });
    Skin().FireElement("Language");
    // Compared with the Chinese table itself, so the switch must have happened in memory although
    // nothing could be written.
    EXPECT_EQ(LangText(1), TableRow(LanguageTableFor(LangId::SimplifiedChinese), 1));
    EXPECT_FALSE(fs::exists(config_));
}

TEST_F(MainWindowTest, TheUpdateHintOpensTheUpdateWindowOncePerRun) {
    Start(true, false);
    ASSERT_TRUE(WaitFor([&] { return Window().isVisible() && Window().isActiveWindow(); }, 30000));
    std::vector<bool> opened;
    // The hook is replaced before the count is set, as the count is what sets off the hint.
    Window().openUpdateWindow = [&](bool hint) { opened.push_back(hint); };
    Window().SetUpdateCount(2);
    ASSERT_TRUE(WaitFor([&] { return !opened.empty(); }, 30000));
    EXPECT_TRUE(opened.front()) << "opened in hint mode";
    EXPECT_FALSE(Window().AutoUpdateHint());
    Window().SetUpdateCount(3);
    // A condition that never holds turns WaitFor into a plain delay during which events still run,
    // so a second hint would have time to open.
    WaitFor([] { return false; }, 500);
    EXPECT_EQ(opened.size(), 1u);
    // Asking from the tray arms the hint again, although it was used up in this run. The button
    // then opens the window in normal mode and disarms it.
    app_->Tray().CheckUpdateClick();
    EXPECT_TRUE(Window().AutoUpdateHint());
    Skin().FireElement("Update Tool");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_FALSE(opened.back()) << "the button opens it in normal mode";
    EXPECT_FALSE(Window().AutoUpdateHint());
}

TEST_F(MainWindowTest, OkCommitsBeforeItClosesApplyStaysCancelOnlyCloses) {
    Start(true, false);
    ASSERT_TRUE(WaitFor([&] { return Window().isVisible(); }, 30000));
    struct Case {
        const char* button;
        int profile;
        // The saved profile expected after the click. The rows build on each other: Apply saves 2,
        // Cancel leaves that 2 although 3 is selected, and Ok saves 4.
        int home;
        bool visible;
    };
    for (const Case& c :
         {Case{"Apply", 2, 2, true}, Case{"Cancel", 3, 2, false}, Case{"Ok", 4, 4, false}}) {
        // Shown again for each row, since Cancel closes the window before Ok is tried.
        Window().show();
        Profiles().SetProfile(c.profile, -1);
        Skin().FireElement(c.button);
        EXPECT_EQ(Current().HomeProfile(), c.home) << c.button;
        // Closed is hidden, or minimised where there is no notification area (offscreen).
        EXPECT_EQ(Window().isVisible() && !Window().isMinimized(), c.visible) << c.button;
        EXPECT_TRUE(app_->Tray().Visible());
    }
}

TEST_F(MainWindowTest, WhileFirmwareIsWrittenNothingCommitsAndTheWindowStays) {
    Start(true, false);
    ASSERT_TRUE(WaitFor([&] { return Window().isVisible(); }, 30000));
    Runtime().firmwareWriting = true;
    Profiles().SetProfile(3, -1);
    for (const char* button : {"Apply", "Ok", "Cancel", "Exit"}) {
        Skin().FireElement(button);
        EXPECT_TRUE(Window().isVisible()) << button;
    }
    EXPECT_NE(Current().HomeProfile(), 3);
    // The same Apply that did nothing before now saves profile 3, which shows that the flag alone
    // had held the commit back and that the selection was not lost.
    Runtime().firmwareWriting = false;
    Skin().FireElement("Apply");
    EXPECT_EQ(Current().HomeProfile(), 3);
}

// Takes the addresses the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> opened;
  public slots:
    // Called through its name, "Open", which the test registers with QDesktopServices. It
    // therefore has to remain a slot that takes a QUrl, and the name must match.
    void Open(const QUrl& url) { opened.push_back(url); }
};

TEST_F(MainWindowTest, HelpOpensOnlyWebAddresses) {
    Start(true, false);
    UrlCatcher catcher;
    // Handlers are set for the unwanted schemes too, so an address that slipped through would be
    // counted here rather than opened on the desktop.
    for (const char* scheme : {"http", "https", "file", "ftp", "javascript"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "Open");
    for (const char* address : {"file:///etc/passwd", "ftp://example.com/", "", "javascript:x",
                                "https://example.com/support", "http://example.com/"}) {
        App().supportAddress = address;
        Skin().FireElement("Help");
        Skin().FireElement("Web1");
    }
    // The catcher is a local object, so its handlers are removed before an assertion can end the
    // test.
    for (const char* scheme : {"http", "https", "file", "ftp", "javascript"})
        QDesktopServices::unsetUrlHandler(scheme);
    // Of the six addresses two are accepted, and each is opened by both "Help" and "Web1". That
    // makes four entries: 0 and 1 from the https address, 2 and 3 from the http one.
    ASSERT_EQ(catcher.opened.size(), 4);
    EXPECT_EQ(catcher.opened[0], QUrl("https://example.com/support"));
    EXPECT_EQ(catcher.opened[2], QUrl("http://example.com/"));
}

TEST_F(MainWindowTest, ResetAsksFirst) {
    Start(true, false);
    QString title;
    AnswerMessage("BUTTON_CANCEL", &title);
    Skin().FireElement("RESET DEFAULT");
    EXPECT_EQ(title, LangText(152));
    // The box has given up its skin, so the click on cancel did close it.
    EXPECT_EQ(Window().FormHint()->Skin(), nullptr);
}

TEST_F(MainWindowTest, BusyStateNestsAndFreezesTheWindow) {
    Start(true, false);
    EXPECT_TRUE(Skin().Surface()->isEnabled());
    // The argument tells whether the window is usable, so false enters the busy state and true
    // leaves it. After two entries and one exit the window is still frozen, and the second exit
    // frees it. Watching for games is off as long as the state lasts.
    Window().SetBusy(false);
    Window().SetBusy(false);
    Window().SetBusy(true);
    EXPECT_FALSE(Skin().Surface()->isEnabled());
    EXPECT_FALSE(Profiles().ShellHookActive());
    Window().SetBusy(true);
    EXPECT_TRUE(Skin().Surface()->isEnabled());
}

TEST_F(MainWindowTest, UpdateCountShowsOnTheUpdateButton) {
    Start(false, false, true);
    Window().SetUpdateCount(3);
    EXPECT_EQ(Skin().GetElementText("Update Tool"), "3");
    EXPECT_TRUE(Enabled("Update Tool"));
    // Zero clears the text instead of showing "0".
    Window().SetUpdateCount(0);
    EXPECT_EQ(Skin().GetElementText("Update Tool"), "");
}

// Binds `path` to `profile` of the current device through the profile manager's buffer and saves.
void BindGame(AppController& app, int profile, const std::u16string& path) {
    ProfileSwitcher& profiles = app.Profiles();
    profiles.ManageProfiles(-1, {});
    auto& slot = profiles.ProfileBuffer().paths[static_cast<std::size_t>(profile)];
    // The slot has a fixed size and is cleared first, so a shorter path leaves no tail of an older
    // one. The path must fit, and `profile` must be a valid index, as the copy checks neither.
    slot.fill(0);
    std::copy(path.begin(), path.end(), slot.begin());
    profiles.ManageProfiles(1, {});
    // Bindings take effect once saved.
    app.Window().MainSkin()->FireElement("Apply");
}

TEST_F(MainWindowTest, AWindowOfABoundGameSwitchesTheProfileWithoutMakingItTheSavedOne) {
    Start(true, false);
    BindGame(*app_, 3, u"/opt/Games/Bound Game");
    ASSERT_EQ(Current().CurrentProfile(), 0);
    const int home = Current().HomeProfile();

    // The spelling differs in case from the bound path, so this also shows that the comparison
    // ignores case.
    Profiles().ShellWindowEvent("/opt/games/bound game", true);
    EXPECT_EQ(Current().CurrentProfile(), 0) << "the switch is posted, not run at once";
    ASSERT_TRUE(WaitFor([&] { return Current().CurrentProfile() == 3; }, 30000));
    // The game changes the current profile alone; the saved one stays, so the switch does not
    // count as a choice of the user.
    EXPECT_EQ(Current().HomeProfile(), home);

    Profiles().SetProfile(1, -1);
    // Two events that must not switch: the bound game with the flag false, and another program
    // with the flag true. Profile 1 was selected before them, so a wrong switch to 3 would be
    // visible.
    Profiles().ShellWindowEvent("/opt/Games/Bound Game", false);
    Profiles().ShellWindowEvent("/opt/Games/Other", true);
    bool drained = false;  // what the events posted meanwhile have done
    // A queued call to the same object runs after what was posted to it earlier. Once it has run,
    // a switch posted by the two events would have happened, so the check needs no fixed delay.
    QMetaObject::invokeMethod(
        &Profiles(), [&drained] { drained = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(WaitFor([&] { return drained; }));
    EXPECT_EQ(Current().CurrentProfile(), 1);
}

// A small X client started as a game on a private X server; its window is shown once it prints
// "ready", and it ends on a line on its input.
class GameClient {
  public:
    GameClient(const std::string& program, const std::string& display) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // DISPLAY is replaced in the child's copy of the environment, so this process keeps its
        // own.
        env.insert("DISPLAY", QString::fromStdString(display));
        process_.setProcessEnvironment(env);
        process_.start(QString::fromStdString(program));
        EXPECT_TRUE(process_.waitForStarted());
        // Waiting for the "ready" line means that the window is already shown when the constructor
        // returns, so a test can count its timeout from there.
        EXPECT_TRUE(process_.waitForReadyRead(10000));
        EXPECT_EQ(process_.readLine().trimmed(), "ready");
    }
    ~GameClient() { Stop(); }
    void Stop() {
        // Makes a second call harmless, as the destructor calls Stop too. Closing the input
        // channel after the line also gives the client an end of input.
        if (process_.state() == QProcess::NotRunning) return;
        process_.write("\n");
        process_.closeWriteChannel();
        EXPECT_TRUE(process_.waitForFinished(10000));
    }

  private:
    QProcess process_;
};

TEST_F(MainWindowTest, SwitchingByGameWaitsWhileAnOptionPageIsOpen) {
    if (!test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    test::XvfbServer server;
    ASSERT_TRUE(server.Running());
    StartOnDesktop(server);
    ASSERT_TRUE(Profiles().ShellHookActive());
    bool pausedWhileOpen = false;
    // Set up before the click on "Game Mode", because the option page holds that click until it is
    // closed. The second function notes the state while the page is open and then cancels it,
    // which lets the click return.
    test::WhenReady(
        [this] {
            const OptionPage* page = Window().OptionPageWindow();
            return page && page->isVisible();
        },
        [&] {
            pausedWhileOpen = !Profiles().ShellHookActive();
            Window().OptionPageWindow()->Skin()->FireElement("BUTTON_CANCEL");
        });
    Window().ShowPage(0);
    PageSkin(Current(), 0)->FireElement("Game Mode");
    EXPECT_TRUE(pausedWhileOpen);
    EXPECT_TRUE(Profiles().ShellHookActive());
}

TEST_F(MainWindowTest, StartingABoundGameOnTheDesktopSwitchesTheKeyboard) {
    if (!test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    test::XvfbServer server;
    ASSERT_TRUE(server.Running());
    StartOnDesktop(server);
    ASSERT_TRUE(Profiles().ShellHookActive());

    const fs::path game = dir_ / "Games" / "Game Three";
    fs::create_directories(game.parent_path());
    // The same client is copied to two paths, so nothing but the path tells the bound game from
    // the other program.
    fs::copy_file(VT_X11_TEST_WINDOW, game);
    const fs::path other = dir_ / "Games" / "Other";
    fs::copy_file(VT_X11_TEST_WINDOW, other);
    // The canonical path has its symbolic links resolved, so the binding does not depend on how
    // the temporary folder was reached. It is then put in upper case, so the match has to ignore
    // case.
    std::u16string bound = fs::canonical(game).u16string();
    for (char16_t& c : bound) c = static_cast<char16_t>(QChar(c).toUpper().unicode());
    BindGame(*app_, 3, bound);

    {
        GameClient client(game.string(), server.Display());
        ASSERT_TRUE(WaitFor([&] { return Current().CurrentProfile() == 3; }, 30000));
        // Profile 1 is selected while the game still runs. The client ends with the scope, so its
        // closing is covered by the check below as well.
        Profiles().SetProfile(1, -1);
    }
    GameClient unbound(other.string(), server.Display());
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(Current().CurrentProfile(), 1) << "closing the game or another program switches";

    // Enters the busy state. The game starts and ends inside it, and its start must not be made up
    // for later.
    Window().SetBusy(false);
    {
        GameClient client(game.string(), server.Display());
        WaitFor([] { return false; }, 500);
        EXPECT_EQ(Current().CurrentProfile(), 1) << "nothing switches while busy";
    }
    Window().SetBusy(true);
    // A new start after the busy state switches again, so the watching was resumed and not lost.
    GameClient again(game.string(), server.Display());
    EXPECT_TRUE(WaitFor([&] { return Current().CurrentProfile() == 3; }, 30000));
}

TEST_F(MainWindowTest, TheKeyboardsLightingFollowsTheDesktopsCapsLock) {
    if (!test::XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    test::XvfbServer server;
    ASSERT_TRUE(server.Running());
    StartOnDesktop(server);
    auto& keyboard = dynamic_cast<KeyboardDevice&>(Current());
    constexpr int kCapsLockKey = 58;
    const std::int32_t modeColour = 0x3366CC;
    // The key gets a colour of its own, yet its effective colour is 0 while the lock is off; the
    // stored colour must come back when the lock goes on.
    keyboard.SetKeyColour(0, kCapsLockKey, modeColour);
    keyboard.SetIndicatorFlags(0);
    ASSERT_EQ(keyboard.KeyColour(0, kCapsLockKey, true), 0) << "Caps Lock is off: unlit";

    Display* keys = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(keys, nullptr);
    // The keycode belongs to the server's keyboard map, so it is looked up from the keysym instead
    // of being written down.
    const KeyCode caps = XKeysymToKeycode(keys, XK_Caps_Lock);
    XTestFakeKeyEvent(keys, caps, True, CurrentTime);
    XTestFakeKeyEvent(keys, caps, False, CurrentTime);
    // Closing follows at once, so XSync first waits until the server has handled the press and the
    // release that together toggle the lock.
    XSync(keys, False);
    XCloseDisplay(keys);

    // Index 1 is Caps Lock in the lock states and in the LED colours below; index 0 is checked
    // beside it to show that a single lock has changed.
    EXPECT_TRUE(Host().LockKeyOn(1));
    EXPECT_FALSE(Host().LockKeyOn(0));
    EXPECT_EQ(keyboard.KeyColour(0, kCapsLockKey, true), modeColour);
    keyboard.RefreshKeyColours(false);
    const auto& record = keyboard.CurrentRecord();
    // The lock LED takes the colour of the current mode's record, not the one given to the key, so
    // the expected value is read from the record's header.
    const std::int32_t ledColour =
        keyboard::ReadModeRecord(record.header, record.CurrentMode()).Colour();
    EXPECT_EQ(keyboard.StateLedColours()[1], ledColour) << "the Caps Lock LED is lit";
    EXPECT_EQ(keyboard.StateLedColours()[0], 0);
}

TEST_F(MainWindowTest, ForgedProfileSwitchesAreIgnored) {
    Start(true, false);
    // A wrong handle is refused even though 3 is a usable profile. With the right handle, 5 is
    // refused as a number, and 0x0203 must not be cut to its low byte, which would be 3. The last
    // message shows that a proper one still works.
    Profiles().ProfileSwitchMessage(3, Profiles().Handle() + 1);
    Profiles().ProfileSwitchMessage(5, Profiles().Handle());
    Profiles().ProfileSwitchMessage(0x0203, Profiles().Handle());
    EXPECT_EQ(Current().CurrentProfile(), 0);
    Profiles().ProfileSwitchMessage(2, Profiles().Handle());
    EXPECT_EQ(Current().CurrentProfile(), 2);
}

// Names profile `index` of the current device through the profile manager's buffer.
void NameProfile(ProfileSwitcher& profiles, int index, const std::u16string& name) {
    profiles.ManageProfiles(-1, {});
    auto& slot = profiles.ProfileBuffer().names[static_cast<std::size_t>(index)];
    slot.fill(0);
    std::copy(name.begin(), name.end(), slot.begin());
    profiles.ManageProfiles(1, {});
}

TEST_F(MainWindowTest, ProfilesTravelThroughFilesThatEveryDeviceAccepts) {
    Start(true, true);
    const QString config = QString::fromStdString((dir_ / "prog").string() + "/");
    // The pad's file is made first, to be offered to the keyboard later as a file of the wrong
    // kind.
    ASSERT_TRUE(app_->Registry()->SelectDevice(1, false, false));
    const QString padFile = QString::fromStdString((dir_ / "pad.HVM205").string());
    ASSERT_TRUE(Profiles().ExportProfileTo(0, padFile));

    ASSERT_TRUE(app_->Registry()->SelectDevice(0, false, false));
    NameProfile(Profiles(), 1, u"Exported");
    const QString file = QString::fromStdString((dir_ / "out.HVK205").string());
    ASSERT_TRUE(Profiles().ExportProfileTo(1, file));
    // Imported into another slot than it came from, so the name found in slot 2 can have come from
    // the file alone.
    ASSERT_TRUE(Profiles().ImportProfileFrom(2, file));
    EXPECT_EQ(Profiles().ProfileName(2), "Exported");

    // Refused: another kind's file, and any device's own profile files as a target, under any
    // name for them.
    EXPECT_FALSE(Profiles().ImportProfileFrom(3, padFile));
    EXPECT_NE(Profiles().ProfileName(3), "Exported");
    // The link gives the program's folder a second path. Together with the "./" form it shows that
    // the target is recognised by where it leads and not by its spelling.
    fs::create_directory_symlink(dir_ / "prog", dir_ / "linked");
    const QString linked = QString::fromStdString((dir_ / "linked").string() + "/");
    // One name has the pad's ending although the keyboard is the current device, so the files of
    // the other device are protected as well.
    for (const char* own : {"Default1.HVM205", "Default2.HVK205"}) {
        const fs::path target = dir_ / "prog" / own;
        // The file may or may not exist at this point. A refused export must neither create it nor
        // change its bytes, so both facts are noted beforehand.
        const bool existed = fs::exists(target);
        const auto before = existed ? ReadFileBytes(target) : std::nullopt;
        for (const QString& folder : {config, config + "./", linked}) {
            EXPECT_FALSE(Profiles().ExportProfileTo(1, folder + own))
                << folder.toStdString() << own;
            EXPECT_EQ(fs::exists(target), existed) << own;
            if (existed) {
                EXPECT_EQ(ReadFileBytes(target), before) << folder.toStdString() << own;
            }
        }
    }
    EXPECT_FALSE(Profiles().ExportProfileTo(0, QString()));
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

TEST_F(MainWindowTest, KeyButtonsTakeAFunctionFromTheMenuAndApplyWritesThatKeyTable) {
    // Set before Start, which passes the trace path to the program.
    trace_ = (dir_ / "trace.txt").string();
    Start(true, false);
    ASSERT_TRUE(WaitFor([&] { return Window().isVisible(); }, 30000));
    Window().ShowPage(0);
    skin::SkinPage* page = PageSkin(Current(), 0);
    ASSERT_NE(page, nullptr);
    // Copied by value, since the clicks below change the assignment that the pointer leads to.
    // "Btn2" stands for key index 1, as the names count from 1.
    const KeyFunctionRecord before = *Current().GetAssignment(1, -1);

    AnswerPopup(nullptr);
    page->FireElement("Btn2");
    EXPECT_EQ(*Current().GetAssignment(1, -1), before) << "closed without a choice";
    // Two answers are queued for one click: the first picks the function in the menu, the second
    // waits for the editor that the choice opens.
    AnswerPopup("HotKey");
    AnswerEditor([](KeyFunctionEditor& editor) { editor.Skin()->FireElement("BUTTON_CANCEL"); });
    page->FireElement("Btn2");
    EXPECT_EQ(*Current().GetAssignment(1, -1), before) << "cancelled in the editor";

    AnswerPopup("MouseBtnLeft");
    page->FireElement("Btn2");
    // A plain function needs no editor, so the template's block is on the key as soon as the click
    // returns.
    EXPECT_EQ(Current().GetAssignment(1, -1)->block,
              keyboard::FindKeyTemplate("MouseBtnLeft")->Block());
    EXPECT_EQ(page->GetElementText("Btn2"), LangText(13));

    // Ctrl+F5, as if typed into the key edit.
    AnswerPopup("HotKey");
    AnswerEditor([](KeyFunctionEditor& editor) {
        // 0x3E is F5 in the USB keyboard usage table. The Ctrl box is checked before it fires, so
        // the handler sees the new state, and the caption then combines both as "CTRL+F5".
        editor.ModePage()->KeyEditControl()->SetKeyItem(macros::MacroItem::KeyPress(0x3E));
        editor.Skin()->SetElementChecked("Ctrl", true);
        editor.Skin()->FireElement("Ctrl");
        editor.Skin()->FireElement("BUTTON_OK");
    });
    page->FireElement("Btn2");
    EXPECT_EQ(Current().GetAssignment(1, -1)->block.Kind(), macros::FunctionKind::HotKey);
    EXPECT_EQ(page->GetElementText("Btn2"), "CTRL+F5");

    // The trace is written in batches: what came before Apply is all in the file first.
    const QDeadlineTimer settled(500);
    WaitFor([&] { return settled.hasExpired(); });
    // Taken after the pause and before Apply, so the addresses read from here on belong to the
    // commit alone.
    const std::size_t mark = TraceLines();
    Skin().FireElement("Apply");
    std::vector<int> writes;
    ASSERT_TRUE(WaitFor(
        [&] {
            // The trace is read again on each poll, as it grows in batches. The wait ends at five
            // writes at or above 0xB00, and the loop below demands that these lie from 0xC00 to
            // 0xCFF, so no neighbouring table was written.
            writes = KeyboardWrites(mark);
            return std::count_if(writes.begin(), writes.end(), [](int a) { return a >= 0xB00; }) ==
                   5;
        },
        3000));
    for (int address : writes)
        if (address >= 0xB00) {
            EXPECT_TRUE(address >= 0xC00 && address < 0xD00) << address;
        }

    // The assignment is in the profile the next start reads.
    const KeyFunctionRecord applied = *Current().GetAssignment(1, -1);
    // The program ends before the next one starts on the same folder, so the assignment can
    // survive through the files alone.
    app_.reset();
    App() = AppState{};
    Start(true, false);
    EXPECT_EQ(*Current().GetAssignment(1, -1), applied);
}

}  // namespace
}  // namespace vt

#include "main_window_test.moc"
