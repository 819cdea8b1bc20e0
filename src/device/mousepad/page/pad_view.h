#pragma once
// The mouse pad's one page in the main window: its effect, speed, brightness, single-colour or
// RGB mode, direction, the nine user colours and the colour controls; every change goes to the
// pad as a live report.

#include "device/device_view.h"

namespace vt {

class TClassDeviceMousePad;

class PadView : public DeviceView {
  public:
    explicit PadView(TClassDeviceMousePad& pad);
    ~PadView() override;

    int Build(const std::string& skinsFolder, QWidget* owner, int left, int top) override;
    void Show(int index) override;
    // RefreshPadPage with the colour panel moved to the block colour.
    void Refresh() override;
    void ApplyLanguage() override;

  private:
    TClassDeviceMousePad& pad_;
};

}  // namespace vt
