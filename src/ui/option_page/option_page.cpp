/*
 * Runs a caller's skin page as a modal dialog and sorts its clicks. ShowOptionPage keeps the
 * caller's handler, and RunSkinDialog builds the page and passes it to the second lambda for
 * checking and set-up. SkinClick then ends the dialog for a closing name or forwards the element
 * to the handler.
 */
#include "ui/option_page/option_page.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "skin/skin_dialog.h"

namespace vt {

namespace {

constexpr std::string_view kOk = "BUTTON_OK";
constexpr std::array<std::string_view, 2> kCancelNames = {"BUTTON_CANCEL", "BUTTON_EXIT"};

}  // namespace

OptionPage::OptionPage(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
}

OptionPage::~OptionPage() = default;

int OptionPage::ShowOptionPage(const QString& skinsFolder, const QString& skinFile,
                               const Built& onBuilt, Element onElement, const QRect& over) {
    onElement_ = std::move(onElement);
    const int result = skin::RunSkinDialog(
        *this, skin_, skinsFolder, skinFile, over,
        [this](skin::SkinPage* page, skin::SkinButton* element) { SkinClick(page, element); },
        [&onBuilt](skin::SkinPage& page) {
            // A page nobody could close is not shown.
            const bool closes = page.FindElement(kOk) != nullptr ||
                                std::any_of(kCancelNames.begin(), kCancelNames.end(),
                                            [&page](auto name) { return page.FindElement(name); });
            // Refusing here, ahead of onBuilt, keeps the caller's set-up from running on a page
            // that will not be shown.
            if (!closes) return false;
            if (onBuilt) onBuilt(page);
            page.Present(true);
            return true;
        });
    // The page goes before the handler its clicks lead to. The handler is cleared too, since it
    // may hold references to the caller's locals, which need not outlive this call.
    skin_.reset();
    onElement_ = nullptr;
    return result;
}

void OptionPage::SkinClick(skin::SkinPage* page, skin::SkinButton* element) {
    if (page == nullptr || element == nullptr) return;
    const std::string_view name = element->name;
    if (name == kOk) {
        done(QDialog::Accepted);
    } else if (skin::IndexOfName(name, kCancelNames) >= 0) {
        done(QDialog::Rejected);
    } else if (onElement_) {
        onElement_(*page, *element);
    }
}

}  // namespace vt
