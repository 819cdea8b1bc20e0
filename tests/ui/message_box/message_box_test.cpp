// The skinned message box: which button names confirm and which cancel, a skin that cannot be
// built, and the title a message without one gets.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <filesystem>
#include <utility>

#include "platform/atomic_file.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "ui/lang/lang_table.h"
#include "ui/lang/lang_text.h"
#include "ui/lang/localisation.h"
#include "ui/message_box/balloon_hint.h"
#include "ui/message_box/message_box_window.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

const fs::path kBuiltSkins = fs::path(VT_PROGRAM_BINARY).parent_path() / "skins";

class MessageBoxTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }

    void SetUp() override {
        localisation_.ChooseLanguageTables(0);
        // A message skin with every button name the box knows and one it does not.
        for (const auto& entry : fs::directory_iterator(kBuiltSkins))
            if (entry.path().filename().string().starts_with("message_normal") ||
                entry.path().filename().string().starts_with("message_mask"))
                fs::copy_file(entry.path(), dir_ / entry.path().filename());
        std::string ini =
            "[SCREEN]\nNormal=message_normal.bmp\nMask=message_mask.bmp\n[BUTTONPOS]\n";
        int n = 0;
        for (const char* name : {"Caption Title", "BUTTON_OK1", "BUTTON_OK", "BUTTON_CANCEL",
                                 "BUTTON_EXIT", "Ok", "Cancle", "Exit", "Cancel", "Other"}) {
            ++n;
            ini +=
                "E" + std::to_string(n) + "=" + name + ",,10," + std::to_string(10 * n) + ",40,8\n";
        }
        WriteFileAtomic(dir_ / "skin_test.ini", std::string_view(ini));
    }

    // Shows a message and clicks the named elements in turn while it is open.
    int Run(std::vector<std::string> clicks, const QString& title = "T",
            QString* shownTitle = nullptr) {
        QTimer::singleShot(0, &form_, [this, clicks, shownTitle] {
            ASSERT_NE(form_.Skin(), nullptr);
            if (shownTitle) *shownTitle = form_.Skin()->GetElementText("Caption Title");
            for (const std::string& name : clicks)
                if (form_.Skin()) form_.Skin()->FireElement(name);
        });
        return form_.MessageBox(Folder(), "skin_test.ini", "text", title, "",
                                QRect(0, 0, 800, 600));
    }
    QString Folder() const { return QString::fromStdString(dir_.path().string() + "/"); }

    test::TempDir dir_;
    Localisation localisation_;
    MessageBoxWindow form_;
};

TEST_F(MessageBoxTest, EachButtonNameGivesItsResult) {
    const std::pair<const char*, int> cases[] = {
        {"BUTTON_OK1", 1}, {"BUTTON_OK", 1}, {"BUTTON_CANCEL", 2}, {"BUTTON_EXIT", 2},
        {"Ok", 1},         {"Cancle", 2},    {"Exit", 2},          {"Cancel", 2}};
    for (const auto& [name, result] : cases) EXPECT_EQ(Run({name}), result) << name;
}

TEST_F(MessageBoxTest, AnUnknownNameClosesNothing) {
    EXPECT_EQ(Run({"Other", "Ok"}), 1);
    EXPECT_EQ(form_.Skin(), nullptr);
}

TEST_F(MessageBoxTest, AMissingSkinCancelsWithoutShowing) {
    EXPECT_EQ(form_.MessageBox(Folder(), "skin_none.ini", "text", "T", "", QRect()), 2);
    EXPECT_FALSE(form_.isVisible());
}

TEST_F(MessageBoxTest, AnEmptyTitleBecomesTheWarningRow) {
    QString shown;
    Run({"Cancel"}, "", &shown);
    EXPECT_EQ(shown, LangText(151));
    EXPECT_FALSE(shown.isEmpty());
}

// The long questions of the update window (the installer's warning, the second question for an
// older firmware) fit the real message skin in every language, as does their second line.
TEST_F(MessageBoxTest, LongMessagesFitInEveryLanguage) {
    const QString skins = QString::fromStdString(kBuiltSkins.string() + "/");
    std::vector<std::string> cut;
    for (int language = 0; language < kLangCount; ++language) {
        localisation_.ChooseLanguageTables(language);
        for (const int row : {312, 340}) {
            QTimer::singleShot(0, &form_, [&] {
                skin::SkinPage* page = form_.Skin();
                ASSERT_NE(page, nullptr);
                for (const auto& [name, text] :
                     {std::pair{"Caption Message", LangText(row)},
                      std::pair{"Caption Message1", QString("(FW: 0.21 -> 0.10)")}}) {
                    const skin::SkinButton* e = page->FindElement(name);
                    const int size = e->fonts[skin::kFontNormal].size;
                    if (page->CaptionSizeToFit(name, text, e->alignment, size, skin::kBold,
                                               e->multiLine, size) != size)
                        cut.push_back(std::to_string(language) + ":" + std::to_string(row) + " " +
                                      name);
                }
                form_.done(2);
            });
            form_.MessageBox(skins, "skin_message.ini", LangText(row), "T", "(FW: 0.21 -> 0.10)",
                             QRect(0, 0, 800, 600));
        }
    }
    EXPECT_TRUE(cut.empty()) << cut.front();
}

// Hints show their text as written, line breaks kept: release notes from the update server
// are never read as markup.
TEST_F(MessageBoxTest, HintsShowPlainText) {
    QWidget anchor;
    anchor.resize(200, 100);
    anchor.show();
    BalloonHint balloon;
    const QString notes = "<b>Fixes</b><img src=x>\nSecond line";
    balloon.Show(&anchor, QPoint(10, 10), false, notes);
    EXPECT_EQ(balloon.Text(), notes);
    const QLabel* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* label = qobject_cast<QLabel*>(w); label && label->text() == notes) tip = label;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->textFormat(), Qt::PlainText);
    balloon.Cancel();
}

}  // namespace
}  // namespace vt
