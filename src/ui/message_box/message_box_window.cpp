/*
 * Shows one skinned message at a time. MessageBox builds the page, sets its captions and blocks in
 * exec() until the dialog closes. A click reaches SkinClick, which looks the element's name up
 * through ResultOfElement and ends the loop with done(). The page is released before the result
 * goes back to the caller.
 */
#include "ui/message_box/message_box_window.h"

#include <array>
#include <utility>

#include "skin/skin_dialog.h"
#include "ui/lang/lang_text.h"

namespace vt {

namespace {

// The buttons a message skin may have; positions 0, 1 and 4 confirm, the others cancel.
constexpr std::array<std::string_view, 8> kButtonNames = {
    "BUTTON_OK1", "BUTTON_OK", "BUTTON_CANCEL", "BUTTON_EXIT", "Ok", "Cancle", "Exit", "Cancel"};

constexpr skin::Colour kWhite = 0xFFFFFF;
// The colour of the mask bitmap's pixels that lie outside the window.
constexpr skin::Colour kMaskKey = 0xFFFFFF;
// The high byte is blue and the low byte red, so 0xEEE02F is red 2F, green E0, blue EE.
constexpr skin::Colour kAccent = 0xEEE02F;  // #2FE0EE
constexpr int kMessageSize = 16;
constexpr int kSmallestMessageSize = 7;

}  // namespace

MessageBoxWindow::MessageBoxWindow(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
}

MessageBoxWindow::~MessageBoxWindow() = default;

int MessageBoxWindow::ResultOfElement(std::string_view name) {
    // Accepted is 1, so "Ok" at position 4 gives 1, "Cancle" at 5 gives 2, and a name not in the
    // list gives 0, which leaves the box open.
    const int index = skin::IndexOfName(name, kButtonNames);
    if (index < 0) return 0;
    return index == 0 || index == 1 || index == 4 ? QDialog::Accepted : 2;
}

void MessageBoxWindow::SkinClick(skin::SkinButton* element) {
    if (element == nullptr) return;
    const int result = ResultOfElement(element->name);
    if (result != 0) done(result);
}

int MessageBoxWindow::MessageBox(const QString& skinsFolder, const QString& skinFile,
                                 const QString& message, const QString& title,
                                 const QString& message2, const QRect& over) {
    // Dropped first, because the assignment below would otherwise build the new page while the old
    // one still exists.
    skin_.reset();
    skin_ = skin::CreateSkinPage(
        skinsFolder, skinFile, this,
        [this](skin::SkinPage*, skin::SkinButton* element) { SkinClick(element); }, 0, 0);
    if (!skin_) return 2;
    resize(skin_->PageSize());
    skin::UseDialogKeys(*skin_);
    // QRect::right() is the last column inside the rectangle: left 100 and width 800 give 899, so
    // 1 is added to pass the edge 900.
    skin_->PlaceWindow(over.left(), over.top(), over.right() + 1, over.bottom() + 1, true,
                       kMaskKey);

    const QString caption = title.isEmpty() ? LangText(151) : title;
    const auto bold = skin::kBold;
    skin_->SetElementCaption("Caption Title", caption, -1, 20, kAccent, bold, true, false, false);
    // Each message shrinks until it fits its element: no language's text is cut.
    for (const auto& [name, text] :
         {std::pair{"Caption Message", message}, std::pair{"Caption Message1", message2}}) {
        const int size =
            skin_->CaptionSizeToFit(name, text, 0, kMessageSize, bold, true, kSmallestMessageSize);
        skin_->SetElementCaption(name, text, 0, size > 0 ? size : kSmallestMessageSize, kWhite,
                                 bold, true, true, false);
    }
    for (const char* name : {"BUTTON_OK1", "BUTTON_OK"})
        skin_->SetElementCaption(name, LangText(80), 0, 10, kWhite, bold, false, false, false);
    skin_->SetElementCaption("BUTTON_CANCEL", LangText(82), 0, 10, kWhite, bold, false, false,
                             false);
    skin_->Present(true);

    const int result = exec();
    skin_.reset();
    // Anything but Accepted counts as cancel, including the 0 that QDialog::reject() leaves.
    return result == QDialog::Accepted ? 1 : 2;
}

}  // namespace vt
