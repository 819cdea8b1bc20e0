#pragma once
// One skin page of a device's area in the main window, as the device object sees it. The skin
// engine's page implements it; the device object owns its pages.

#include <QString>

namespace vt {

class DevicePage {
  public:
    virtual ~DevicePage() = default;
    // Shows the page over the device area; Hide takes it away.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The pointer has left the page: drop hover highlights.
    virtual void ResetHover() = 0;
    // Applies a bitmap font name and character set, redrawing when they change.
    virtual void SetFont(const QString& fontName, int charset) = 0;
};

}  // namespace vt
