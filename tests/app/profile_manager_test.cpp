// The profile manager on the simulated keyboard: renaming a profile and binding a game reach the
// device's profile file and the switch by game with the main window's Apply; the edits' Enter,
// Escape and mouse-press rules; Apply that cancel does not undo.

#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/profile_manager_window.h"
#include "app/profile_switcher.h"
#include "app/simulated_app.h"
#include "device/keyboard/keyboard_device.h"

namespace vt {
namespace {

using test::WaitFor;

class ProfileManagerTest : public test::SimulatedApp {
  protected:
    void SetUp() override {
        SimulatedApp::SetUp();
        Start(true, false);
    }
    ProfileSwitcher& Profiles() { return app_->Profiles(); }

    // Opens the manager and runs `inside` while it is open; the manager's result.
    int RunManager(const std::function<void(ProfileManagerWindow&)>& inside) {
        test::WhenReady(
            [this] {
                ProfileManagerWindow* manager = Profiles().ProfileManager();
                return manager && manager->isVisible();
            },
            [this, &inside] { inside(*Profiles().ProfileManager()); });
        return Profiles().ManageProfiles(0, Window().geometry());
    }

    static void Type(QLineEdit* edit, const QString& text, int key) {
        edit->setText(text);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &press);
    }

    // A mouse click on the page at the centre of `element`, as the window system delivers it:
    // to the window, which finds the widget under the pointer.
    static void PressOn(ProfileManagerWindow& manager, const char* element,
                        Qt::MouseButton button) {
        const skin::Rect r = manager.Skin()->FindElement(element)->main.rect;
        QWidget* surface = manager.Skin()->Surface();
        const QPoint at =
            surface->mapTo(&manager, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QTest::mouseClick(manager.windowHandle(), button, {}, at);
    }

    bool ProfileFileHolds(int profile, const QString& text) {
        const std::string path = dynamic_cast<KeyboardDevice&>(Current()).ProfilePath(profile);
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const std::string units(reinterpret_cast<const char*>(text.utf16()),
                                static_cast<std::size_t>(text.size()) * 2);
        return bytes.find(units) != std::string::npos;
    }
};

TEST_F(ProfileManagerTest, RenameAndBindingReachTheProfileFileAndTheSwitchByGame) {
    const QString game = QString::fromStdString((dir_ / "Game/game.exe").string());
    EXPECT_EQ(RunManager([&](ProfileManagerWindow& manager) {
                  manager.Skin()->FireElement("Profile2");
                  Type(manager.NameEdit(), "Racing", Qt::Key_Return);
                  Type(manager.PathEdit(), game, Qt::Key_Return);
                  EXPECT_EQ(manager.Skin()->GetElementText("Profile2"), "Racing");
                  manager.Skin()->FireElement("BUTTON_OK");
              }),
              1);
    EXPECT_EQ(Profiles().ProfileName(1), "Racing");
    EXPECT_FALSE(ProfileFileHolds(1, "Racing")) << "OK is an edit: the main window applies it";
    Window().MainSkin()->FireElement("Apply");
    EXPECT_TRUE(
        WaitFor([&] { return ProfileFileHolds(1, "Racing") && ProfileFileHolds(1, game); }));

    Profiles().SetProfile(0, -1);
    Profiles().ShellWindowEvent(game, true);
    EXPECT_TRUE(WaitFor([&] { return Current().CurrentProfile() == 1; }));
}

TEST_F(ProfileManagerTest, EditsFollowEnterEscapeAndMousePresses) {
    RunManager([&](ProfileManagerWindow& manager) {
        manager.activateWindow();
        ASSERT_TRUE(WaitFor([&] { return manager.isActiveWindow(); }));
        QLineEdit* name = manager.NameEdit();
        QLineEdit* path = manager.PathEdit();
        EXPECT_EQ(name->maxLength(), 20);
        EXPECT_EQ(path->maxLength(), 520);

        Type(name, "Kept", Qt::Key_Return);
        Type(name, "Dropped", Qt::Key_Escape);
        EXPECT_EQ(name->text(), "Kept");

        // a left press on another profile stores the typed name first
        name->setText("Typed");
        PressOn(manager, "Profile3", Qt::LeftButton);
        EXPECT_EQ(manager.Working().names[0][0], u'T');

        // a right press outside the path edit shows the stored path again
        Type(path, "/stored", Qt::Key_Return);
        path->setText("/typed");
        PressOn(manager, "Caption Title", Qt::RightButton);
        EXPECT_EQ(path->text(), "/stored");

        const QString twenty = QString(20, u'n');
        Type(name, twenty, Qt::Key_Return);
        EXPECT_EQ(manager.Skin()->GetElementText("Profile3"), twenty) << "the profile clicked";
        manager.Skin()->FireElement("BUTTON_CANCEL");
    });
    EXPECT_NE(Profiles().ProfileName(0), "Typed") << "cancel keeps the device's names";
}

TEST_F(ProfileManagerTest, AnImportShowsTheNamesItLeftInTheCopy) {
    const QString file = QString::fromStdString((dir_ / "import.HVK205").string());
    ASSERT_TRUE(Profiles().ExportProfileTo(3, file));
    EXPECT_EQ(
        RunManager([&](ProfileManagerWindow& manager) {
            // A name typed for the second profile and not applied...
            manager.Skin()->FireElement("Profile2");
            Type(manager.NameEdit(), "Typed", Qt::Key_Return);
            // ...then an import into the first, which starts from the device's names.
            manager.Skin()->FireElement("Profile1");
            test::WhenReady(
                [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
                [&] {
                    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                    dialog->selectFile(file);
                    QMetaObject::invokeMethod(dialog, "accept");
                });
            manager.Skin()->FireElement("Import");
            for (int n = 0; n < 5; ++n) {
                const auto& units = manager.Working().names[static_cast<std::size_t>(n)];
                const std::string element = "Profile" + std::to_string(n + 1);
                EXPECT_EQ(manager.Skin()->GetElementText(element), QString::fromUtf16(units.data()))
                    << element;
            }
            manager.Skin()->FireElement("BUTTON_OK");
        }),
        0);
    EXPECT_NE(Profiles().ProfileName(1), "Typed");
}

TEST_F(ProfileManagerTest, CancelAfterApplyKeepsWhatWasApplied) {
    EXPECT_EQ(RunManager([&](ProfileManagerWindow& manager) {
                  Type(manager.NameEdit(), "Applied", Qt::Key_Return);
                  manager.Skin()->FireElement("Profile Apply");
                  Type(manager.NameEdit(), "Not applied", Qt::Key_Return);
                  manager.Skin()->FireElement("BUTTON_EXIT");
              }),
              -1);
    EXPECT_EQ(Profiles().ProfileName(0), "Applied");
    // the window is used again for the next opening
    EXPECT_EQ(RunManager([&](ProfileManagerWindow& manager) {
                  EXPECT_EQ(manager.NameEdit()->text(), "Applied");
                  manager.Skin()->FireElement("BUTTON_CANCEL");
              }),
              -1);
}

}  // namespace
}  // namespace vt
