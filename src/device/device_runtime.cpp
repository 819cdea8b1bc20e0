/*
 * Holds the single shared state object, constructed on first call.
 */
#include "device/device_runtime.h"

namespace vt {

DeviceRuntime& Runtime() {
    static DeviceRuntime runtime;
    return runtime;
}

}  // namespace vt
