/*
 * Forwards the device page calls to the one skin page the object owns. Show and Hide skip the
 * surface call when there is no surface, and PageSkin gives null for a missing page as well as for
 * one of another kind.
 */
#include "ui/pages/view/skin_device_page.h"

#include "device/device.h"
#include "skin/skin_surface.h"

namespace vt {

void SkinDevicePage::Show() {
    if (skin::SkinSurface* surface = skin_->Surface()) surface->show();
    skin_->BringToFront();
    skin_->Present(true);
}

void SkinDevicePage::Hide() {
    if (skin::SkinSurface* surface = skin_->Surface()) surface->hide();
}

void SkinDevicePage::ResetHover() {
    skin_->ResetPointer();
}

void SkinDevicePage::SetFont(const QString& fontName, int) {
    skin_->SetPageFont(fontName, true);
}

skin::SkinPage* PageSkin(const Device& device, int index) {
    auto* page = dynamic_cast<SkinDevicePage*>(device.Page(index));
    return page ? page->Skin() : nullptr;
}

}  // namespace vt
