/*
 * Keeps one replaceable host pointer that falls back to a do-nothing object, never null.
 */
#include "device/device_host.h"

namespace vt {
namespace {

DeviceHost nullHost;
DeviceHost* currentHost = &nullHost;

}  // namespace

DeviceHost& Host() {
    return *currentHost;
}

void SetDeviceHost(DeviceHost* host) {
    currentHost = host ? host : &nullHost;
}

}  // namespace vt
