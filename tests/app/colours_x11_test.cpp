// The profile manager and the colour dialog on a private X server, the pointer driven by XTest:
// which edits a press counts for, and what a drag moves.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "app/profile_manager_window.h"
#include "skin/center_edit.h"
#include "support/temp_dir.h"
#include "support/x11_session.h"
#include "ui/colour/colour_dialog.h"
#include "ui/controls/colour_panel.h"

namespace vt {
namespace {

// X numbers the pointer buttons 1, 2 and 3 for left, middle and right, so the right one is not 2.
constexpr int kLeft = 1;
constexpr int kRight = 3;

// One X server serves the whole suite, while the release counter belongs to a single test and is
// installed and removed around it. The helpers send real pointer input, which reaches the program
// later through its event loop, so they wait for its effect.
class ColoursOnX11 : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { x11_ = new test::X11Session("test_app_colours_x11"); }
    static void TearDownTestSuite() {
        delete x11_;
        x11_ = nullptr;
    }
    void SetUp() override {
        // Skips where the server program is absent; one that is installed but did not come up is a
        // failure instead.
        if (!test::X11Session::Installed()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(x11_->Running());
        qApp->installEventFilter(&releases_);
    }
    void TearDown() override { qApp->removeEventFilter(&releases_); }

    static QString Skins() { return QStringLiteral(VT_BUILT_SKINS_DIR "/"); }

    // Runs `inside` once `window` is shown, exposed and active: from inside its modal loop.
    static void WhenShown(QWidget& window, std::function<void()> inside) {
        auto* poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, inside] {
            // A window has no handle before its native creation, and pointer input can reach it
            // only once it is exposed, so the timer tries again until both hold.
            if (!window.isVisible() || !window.windowHandle() ||
                !window.windowHandle()->isExposed())
                return;
            // Stopped first, because `inside` runs the event loop itself and would otherwise be
            // entered again at the next tick.
            poll->stop();
            window.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
            inside();
        });
        poll->start(20);
    }

    static void MoveTo(QPoint global) { x11_->MoveTo(global); }
    static void Button(int button, bool down) { x11_->Button(static_cast<unsigned>(button), down); }
    // Presses at `from`, moves by `by` in steps, releases, and waits until the program has seen
    // the release.
    void Drag(QPoint from, QPoint by, int button = kLeft) {
        // Read before the press, so the wait at the end cannot mistake an earlier release for this
        // one.
        const int before = releases_.count;
        MoveTo(from);
        Button(button, true);
        for (int step = 1; step <= 4; ++step) {
            // Moves by quarters and ends exactly on the target: for (40, 30) the steps are (10,
            // 8), (20, 15), (30, 23) and (40, 30), halves being rounded.
            MoveTo(from + by * step / 4);
            QTest::qWait(10);
        }
        Button(button, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return releases_.count > before; }, 20000));
    }
    // A drag over no distance: the pointer stays where it is between press and release.
    void Click(QPoint at, int button) { Drag(at, QPoint(), button); }

    struct ReleaseCounter : QObject {
        int count = 0;
        bool eventFilter(QObject* watched, QEvent* event) override {
            // Qt hands a release to the window and then to the widgets in it. Counting windows
            // alone keeps one release from counting several times, and returning false lets it go
            // on.
            if (event->type() == QEvent::MouseButtonRelease && watched->isWindowType()) ++count;
            return false;
        }
    } releases_;

    static inline test::X11Session* x11_ = nullptr;
};

// A right press puts the edits it is not on back to their stored text, while a left press stores
// what was typed in them. The edit under the pointer keeps its typed text, still unstored, in both
// cases.
TEST_F(ColoursOnX11, APressActsOnTheProfileEditsItIsNotOn) {
    enum Target { kName, kPath, kTitle };
    struct Case {
        const char* what;
        Target target;
        int button;
        const char* nameShown;
        const char* pathShown;
        const char* nameStored;
        const char* pathStored;
    };
    const Case cases[] = {
        {"right in the name", kName, kRight, "Typed", "/kept", "Kept", "/kept"},
        {"right in the path", kPath, kRight, "Kept", "/typed", "Kept", "/kept"},
        {"right elsewhere", kTitle, kRight, "Kept", "/kept", "Kept", "/kept"},
        {"left in the name", kName, kLeft, "Typed", "/typed", "Kept", "/typed"},
    };
    // Return stores the text. The later setText calls come without it, so each edit shows one
    // value while the record holds another.
    const auto enter = [](QLineEdit* edit, const QString& text) {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    for (const Case& c : cases) {
        ProfileManagerWindow manager;
        ProfileExchange buffer{};
        WhenShown(manager, [&] {
            QLineEdit* name = manager.NameEdit();
            QLineEdit* path = manager.PathEdit();
            enter(name, "Kept");
            enter(path, "/kept");
            name->setText("Typed");
            path->setText("/typed");
            QPoint at;
            // The title lies in neither edit, so a right press there must put both back.
            if (c.target == kTitle) {
                const skin::Rect r = manager.Skin()->FindElement("Caption Title")->main.rect;
                at = manager.Skin()->Surface()->mapToGlobal(QPoint(r.CentreX(), r.CentreY()));
            } else {
                QLineEdit* edit = c.target == kName ? name : path;
                at = edit->mapToGlobal(edit->rect().center());
            }
            Click(at, c.button);
            EXPECT_EQ(name->text(), c.nameShown) << c.what;
            EXPECT_EQ(path->text(), c.pathShown) << c.what;
            const ProfileExchange& stored = manager.Working();
            EXPECT_EQ(QString::fromUtf16(stored.names[0].data()), c.nameStored) << c.what;
            EXPECT_EQ(QString::fromUtf16(stored.paths[0].data()), c.pathStored) << c.what;
            // Ends the modal loop, which lets ManageProfileNames return and the next case begin
            // with a new window.
            manager.reject();
        });
        manager.ManageProfileNames(Skins(), QStringLiteral("skin_profile_manager.ini"), &buffer,
                                   QRect(0, 0, 1024, 768), {});
    }
}

// The dialog can be dragged by its title. A press on a disabled control must not count as one on
// the background, though such a control takes no mouse input itself.
TEST_F(ColoursOnX11, ADragFromADisabledControlLeavesTheDialogWhereItIs) {
    struct Case {
        const char* what;
        bool special;  // the special user cell chosen: panel and edits disabled
        // Where the drag starts, in the dialog's own pixels.
        std::function<QPoint(ColourDialog&)> from;
        bool moves;
    };
    // Builds a starting point from an element's name. The position is worked out only when the
    // dialog is open, since its page is not there before.
    const auto elementCentre = [](const char* name) {
        return [name](ColourDialog& dialog) {
            const skin::Rect r = dialog.Skin()->FindElement(name)->main.rect;
            return dialog.Skin()->Surface()->mapTo(&dialog, QPoint(r.CentreX(), r.CentreY()));
        };
    };
    const Case cases[] = {
        {"disabled panel", true,
         [](ColourDialog& dialog) {
             QWidget* panel = dialog.Panel()->Panel();
             return panel->mapTo(&dialog, panel->rect().center());
         },
         false},
        {"disabled edit", true,
         [](ColourDialog& dialog) {
             QWidget* edit = dialog.Panel()->Edit(1);
             return edit->mapTo(&dialog, edit->rect().center());
         },
         false},
        {"disabled standard cell", false, elementCentre("[1][3]"), false},
        {"title", false, elementCentre("Caption Color Control"), true},
    };
    for (const Case& c : cases) {
        ColourDialog dialog;
        ColourDialogSettings settings;
        settings.customPage = 1;  // the standard cells are disabled
        settings.hasSpecialCell = 1;
        settings.specialChosen = c.special;
        WhenShown(dialog, [&] {
            const QPoint before = dialog.pos();
            Drag(dialog.mapToGlobal(c.from(dialog)), QPoint(40, 30));
            // Compares only whether the dialog moved, not how far.
            EXPECT_EQ(dialog.pos() != before, c.moves) << c.what;
            dialog.reject();
        });
        test::TempDir dir;
        dialog.ChooseColour(Skins(), QStringLiteral("skin_colorEx_choice.ini"), settings,
                            dir / "customDefineColor.txt", QRect(0, 0, 1024, 768), {});
    }
}

}  // namespace
}  // namespace vt
