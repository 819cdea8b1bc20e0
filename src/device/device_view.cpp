/*
 * Keeps the installed view factory in a function-local static, constructed on first use; an empty
 * one yields null views.
 */
#include "device/device_view.h"

namespace vt {
namespace {

DeviceViewFactory& Factory() {
    static DeviceViewFactory factory;
    return factory;
}

}  // namespace

void SetDeviceViewFactory(DeviceViewFactory factory) {
    Factory() = std::move(factory);
}

std::unique_ptr<DeviceView> MakeDeviceView(Device& device) {
    return Factory() ? Factory()(device) : nullptr;
}

}  // namespace vt
