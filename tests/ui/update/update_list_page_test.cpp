// The list of online items on the generated skin: which rows show, what they carry, and when
// Update and Download may be clicked.

#include "ui/update/update_list_page.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>

#include "support/qt_app.h"
#include "ui/lang/lang_text.h"
#include "ui/lang/localisation.h"

namespace vt {
namespace {

// The skins are looked for beside the program binary. The trailing slash is added by hand because
// the joined path ends in the bare folder name.
const QString kSkins = QString::fromStdString(
    (std::filesystem::path(VT_PROGRAM_BINARY).parent_path() / "skins").string() + "/");

class UpdateListPageTest : public ::testing::Test {
  protected:
    // The fixture holds a QWidget as a member, which is constructed before SetUp runs, so the
    // application has to exist before the first fixture object does.
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override {
        localisation_.ChooseLanguageTables(0);
        // Clicks are kept in the order they arrive, with their row, for the tests to compare.
        list_ = UpdateListPage::Create(kSkins, &host_, [this](UpdateListPage::Click c, int row) {
            clicks_.push_back({c, row});
        });
        ASSERT_TRUE(list_);
    }
    bool Enabled(std::string_view name) { return list_->Page().FindElement(name)->enabled; }

    Localisation localisation_;
    QWidget host_;
    std::unique_ptr<UpdateListPage> list_;
    std::vector<std::pair<UpdateListPage::Click, int>> clicks_;
};

TEST_F(UpdateListPageTest, RowsShowLabelsNotesAndTicks) {
    // Row indices count from 0 and element names from 1, so the second entry, the ticked one, is
    // "DeviceSel2". A third element exists on the skin and has to be hidden.
    list_->SetRows(
        {{nullptr, "Setup 1.10", "Faster start.", false}, {nullptr, "Keyboard (1.40)", "", true}});
    skin::SkinPage& page = list_->Page();
    EXPECT_EQ(page.GetElementText("Caption Title"), LangText(305));
    EXPECT_EQ(page.GetElementText("DeviceSel1"), "Setup 1.10");
    EXPECT_EQ(page.FindElement("DeviceSel1")->hintText, "Faster start.");
    EXPECT_FALSE(page.IsElementChecked("DeviceSel1"));
    EXPECT_TRUE(page.IsElementChecked("DeviceSel2"));
    EXPECT_TRUE(page.FindElement("DeviceSel2")->visible);
    EXPECT_FALSE(page.FindElement("DeviceSel3")->visible);
    // One ticked row out of two is enough to enable both buttons.
    EXPECT_TRUE(Enabled("Update"));
    EXPECT_TRUE(Enabled("Download"));

    // Unticking the only ticked row disables both; their clicks then do nothing.
    page.SetElementChecked("DeviceSel2", false);
    // Setting the tick changes only the element; firing it delivers the click that makes the list
    // take the tick into its row.
    page.FireElement("DeviceSel2");
    EXPECT_FALSE(list_->Rows()[1].ticked);
    EXPECT_FALSE(Enabled("Update"));
    EXPECT_FALSE(Enabled("Download"));
    list_->Page().FireElement("Update");
    page.FireElement("Cancel");
    // Three elements were fired but two clicks are expected, as the disabled "Update" reports
    // nothing. The check is fatal because the lines below index the list.
    ASSERT_EQ(clicks_.size(), 2u);
    EXPECT_EQ(clicks_[0], std::make_pair(UpdateListPage::Click::kRow, 1));
    EXPECT_EQ(clicks_[1].first, UpdateListPage::Click::kCancel);
}

}  // namespace
}  // namespace vt
