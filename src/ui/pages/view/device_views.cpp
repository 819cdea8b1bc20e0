/*
 * Registers the factory that chooses a device's view by its run-time type: a KeyboardView for
 * keyboards, a PadView for mouse pads and null for any other device, which the factory's caller
 * must expect.
 */
#include "ui/pages/view/device_views.h"

#include "device/keyboard/keyboard_device.h"
#include "device/mousepad/mouse_pad_device.h"
#include "ui/pages/keyboard/keyboard_view.h"
#include "ui/pages/mousepad/pad_view.h"

namespace vt {

void InstallDeviceViews() {
    SetDeviceViewFactory([](Device& device) -> std::unique_ptr<DeviceView> {
        if (auto* keyboard = dynamic_cast<KeyboardDevice*>(&device))
            return std::make_unique<KeyboardView>(*keyboard);
        if (auto* pad = dynamic_cast<MousePadDevice*>(&device))
            return std::make_unique<PadView>(*pad);
        return nullptr;
    });
}

}  // namespace vt
