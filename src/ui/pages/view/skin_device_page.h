#pragma once
// A device page made of one skin page: the device owns it through its page table, the view that
// built it reaches the skin through Skin().

#include <QString>
#include <memory>

#include "device/device_page.h"
#include "skin/skin_page.h"

namespace vt {

class Device;

// Where a view's pages go on the main window: kept by the views for the pages they build on
// their first visit.
struct PagePlace {
    QString folder;
    QWidget* owner = nullptr;
    int left = 0;
    int top = 0;
};

class SkinDevicePage : public DevicePage {
  public:
    explicit SkinDevicePage(std::unique_ptr<skin::SkinPage> skin) : skin_(std::move(skin)) {}

    void Show() override;
    void Hide() override;
    void ResetHover() override;
    void SetFont(const QString& fontName, int charset) override;

    skin::SkinPage* Skin() const { return skin_.get(); }

  private:
    std::unique_ptr<skin::SkinPage> skin_;
};

// The skin of a device's page `index` when it is a skin page, else null.
skin::SkinPage* PageSkin(const Device& device, int index);

}  // namespace vt
