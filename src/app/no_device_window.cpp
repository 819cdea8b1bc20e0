#include "app/no_device_window.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/system/window_utils.h"
#include "ui/lang/lang_text.h"

namespace vt {

namespace {

constexpr int kTitleRow = 341;
constexpr int kReasonRow = 342;
constexpr int kRemedyRow = 343;
constexpr int kOkRow = 80;

// The notice form of the message box: a title, two paragraphs and one button.
constexpr const char* kSkinFile = "skin_message_notice.ini";
constexpr skin::Colour kWhite = 0xFFFFFF;
constexpr skin::Colour kAccent = 0xEEE02F;  // #2FE0EE
// The colour of the mask bitmap's pixels that lie outside the window.
constexpr skin::Colour kMaskKey = 0xFFFFFF;
constexpr int kTitleSize = 20;
constexpr int kTextSize = 14;
constexpr int kSmallestTextSize = 7;
constexpr int kButtonSize = 10;

}  // namespace

NoDeviceWindow::NoDeviceWindow(const QString& skinsFolder) : skinsFolder_(skinsFolder) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(Title());
}

NoDeviceWindow::~NoDeviceWindow() = default;

QString NoDeviceWindow::Title() {
    return LangText(kTitleRow);
}

QString NoDeviceWindow::Reason() {
    return LangText(kReasonRow);
}

QString NoDeviceWindow::Remedy() {
    return LangText(kRemedyRow);
}

bool NoDeviceWindow::Open() {
    // Built anew each time, so that it speaks the language chosen meanwhile.
    skin_.reset();
    skin_ = skin::CreateSkinPage(
        skinsFolder_, QString::fromLatin1(kSkinFile), this,
        [this](skin::SkinPage*, skin::SkinButton* element) { SkinClick(element); }, 0, 0);
    if (!skin_) return false;
    resize(skin_->PageBitmap().size());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, width(), height());
    skin_->PlaceWindow(area.left(), area.top(), area.right() + 1, area.bottom() + 1, true,
                       kMaskKey);

    setWindowTitle(Title());
    skin_->SetElementCaption("Caption Title", Title(), -1, kTitleSize, kAccent, skin::kBold, true,
                             false, false);
    // Each paragraph shrinks until it fits its element: no language's text is cut.
    for (const auto& [name, text] :
         {std::pair{"Caption Message", Reason()}, std::pair{"Caption Message1", Remedy()}}) {
        const int size =
            skin_->CaptionSizeToFit(name, text, 0, kTextSize, 0, true, kSmallestTextSize);
        skin_->SetElementCaption(name, text, 0, size > 0 ? size : kSmallestTextSize, kWhite, 0,
                                 true, true, false);
    }
    skin_->SetElementCaption("BUTTON_OK1", LangText(kOkRow), 0, kButtonSize, kWhite, skin::kBold,
                             false, false, false);
    skin_->Present(true);
    show();
    BringWindowToFront(this);
    return true;
}

void NoDeviceWindow::SkinClick(skin::SkinButton* element) {
    if (element && (element->name == "BUTTON_OK1" || element->name == "BUTTON_EXIT")) hide();
}

}  // namespace vt
