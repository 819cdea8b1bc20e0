#pragma once
// Language rows the update window added to the tables.

namespace vt {

// "The device is waiting in its bootloader. Choose a firmware file with BROWSE to finish the
// update."
inline constexpr int kRowBootloaderWaiting = 331;

}  // namespace vt
