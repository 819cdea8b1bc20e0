#include "skin/skin_dialog.h"

#include <QDialog>

namespace vt::skin {

namespace {

// The colour of the mask bitmap's pixels that lie outside the window.
constexpr Colour kMaskKey = 0xFFFFFF;
constexpr Colour kWhite = 0xFFFFFF;
// Room the drawn radio and check boxes take at the left of their elements.
constexpr int kBoxWidth = 32;
constexpr std::string_view kOkNames[] = {"BUTTON_OK", "BUTTON_OK1"};
constexpr std::string_view kCancelNames[] = {"BUTTON_CANCEL", "BUTTON_EXIT"};

}  // namespace

int RunSkinDialog(QDialog& dialog, std::unique_ptr<SkinPage>& page, const QString& skinsFolder,
                  const QString& skinFile, const QRect& over, ElementHandler onElement,
                  const std::function<bool(SkinPage&)>& build) {
    page.reset();
    page = CreateSkinPage(skinsFolder, skinFile, &dialog, std::move(onElement), 0, 0);
    if (!page) return 2;
    dialog.resize(page->PageSize());
    page->PlaceWindow(over.left(), over.top(), over.right() + 1, over.bottom() + 1, true, kMaskKey);
    UseDialogKeys(*page);
    if (build && !build(*page)) return 2;
    return dialog.exec() == QDialog::Accepted ? 1 : 2;
}

void UseDialogKeys(SkinPage& page) {
    page.SetDialogKeys(kOkNames, kCancelNames);
}

void SetOptionCaption(SkinPage& page, std::string_view name, const QString& text) {
    const SkinButton* e = page.FindElement(name);
    if (e == nullptr) return;
    Rect textRect = e->main.rect;
    textRect.left += kBoxWidth;
    page.SetElementCaption(name, text, -1, 11, kWhite, kBold, false, false, false, textRect);
}

}  // namespace vt::skin
