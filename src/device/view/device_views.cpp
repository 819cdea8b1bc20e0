/*
 * Registers one factory that picks a device's view by its runtime type, so that InstallDeviceViews
 * is the link between device classes and page classes.
 */
#include "device/view/device_views.h"

#include "device/class_device_keyboard.h"
#include "device/class_device_mouse_pad.h"
#include "device/keyboard/page/keyboard_view.h"
#include "device/mousepad/page/pad_view.h"

namespace vt {

void InstallDeviceViews() {
    SetDeviceViewFactory([](TClassDevice& device) -> std::unique_ptr<DeviceView> {
        if (auto* keyboard = dynamic_cast<TClassDeviceKeyboard*>(&device))
            return std::make_unique<KeyboardView>(*keyboard);
        if (auto* pad = dynamic_cast<TClassDeviceMousePad*>(&device))
            return std::make_unique<PadView>(*pad);
        // Other device types get no view, so the factory's result can be null.
        return nullptr;
    });
}

}  // namespace vt
