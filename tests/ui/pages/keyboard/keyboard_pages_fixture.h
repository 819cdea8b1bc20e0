#pragma once
// The keyboard's pages 0 and 1 on the simulated keyboard: the built skins, English texts, the
// test services, and clicks as the pointer makes them.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "device/keyboard/keyboard_fixture.h"
#include "support/qt_app.h"
#include "ui/lang/lang_text.h"
#include "ui/lang/localisation.h"
#include "ui/pages/keyboard/keyboard_view.h"
#include "ui/pages/test_page_services.h"
#include "ui/pages/view/device_views.h"
#include "ui/pages/view/skin_device_page.h"

namespace vt::test {

// The widgets need a QApplication, made before the test environment would make a plain one.
inline const bool kPageApplication = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    EnsureApplication();
    return true;
}();

// A header edit on the wire: live start, the header in two chunks, live end, and the live
// colours read back.
inline const std::vector<std::string> kHeaderUpload = {"c33", "c5:59@0", "c5:4@59",
                                                       "c34", "fget24",  "fget19"};

class KeyboardPages : public KeyboardFixture {
  protected:
    void SetUp() override {
        (void)kPageApplication;
        localisation.ChooseLanguageTables(static_cast<int>(LangId::English));
        services.skinsFolder = QStringLiteral(VT_BUILT_SKINS_DIR);
        InstallDeviceViews();
    }
    void TearDown() override { SetDeviceViewFactory(nullptr); }

    // Builds the pages and puts their texts on them.
    void Build() {
        ASSERT_EQ(keyboard->BuildPages(VT_BUILT_SKINS_DIR, &services.owner, 0, 0), 7);
        keyboard->ApplyLanguage();
    }
    void AttachAndBuild() {
        AttachKeyboard();
        Build();
    }

    KeyboardView& View() { return dynamic_cast<KeyboardView&>(*keyboard->View()); }
    // A page that is not built yet is built as its first visit builds it.
    skin::SkinPage& Page(int index) {
        if (!PageSkin(*keyboard, index)) {
            EXPECT_TRUE(View().BuildPage(index));
        }
        return *PageSkin(*keyboard, index);
    }
    profiles::KeyboardProfile& Profile() { return keyboard->CurrentRecord(); }
    QString Text(int page, std::string_view name) { return Page(page).GetElementText(name); }

    // A check or radio clicked: its state changes, then the page hears of it.
    void Toggle(int page, std::string_view name, bool checked) {
        Page(page).SetElementChecked(name, checked);
        Page(page).FireElement(name);
    }
    // A slider moved to `position`.
    void Slide(int page, std::string_view name, int position) {
        Page(page).SetTrackPosition(name, position);
        Page(page).FireElement(name);
    }
    int SliderPosition(int page, std::string_view name) {
        return Page(page).FindElement(name)->trackPosition;
    }

    Localisation localisation{LocalisationSetup{QStringLiteral("en_US.UTF-8"), {}, {}}};
    TestPageServices services;
};

}  // namespace vt::test
