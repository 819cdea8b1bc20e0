#pragma once
// Process-wide state the device objects consult while they talk to their devices: whether the
// application is ending and whether a firmware update runs (and on which device). The
// application and the firmware-update driver set it; everything runs on the GUI thread.

#include <filesystem>

namespace vt {

class Device;

struct DeviceRuntime {
    bool terminating = false;
    bool firmwareUpdateRunning = false;
    const Device* firmwareDevice = nullptr;  // the device being updated
    bool firmwareWriting = false;            // the update has suspended that device's own I/O
    std::filesystem::path configFolder;      // where the kinds keep their profile files
};

DeviceRuntime& Runtime();

}  // namespace vt
