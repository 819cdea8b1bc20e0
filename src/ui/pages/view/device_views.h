#pragma once
// The views of the device kinds the program knows: installs the factory the devices build their
// pages with.

namespace vt {

void InstallDeviceViews();

}  // namespace vt
