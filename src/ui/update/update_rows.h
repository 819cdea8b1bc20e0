#pragma once
// Language rows the update window added to the tables.

namespace vt {

// "The device is waiting in its bootloader. Choose a firmware file with BROWSE to finish the
// update."
inline constexpr int kRowBootloaderWaiting = 331;
// Why a firmware file was rejected (beside "Firmware file error!").
inline constexpr int kRowFileNamePattern = 335;  // followed by the expected name
inline constexpr int kRowFileChecksum = 336;
inline constexpr int kRowFileNotForDevice = 337;
inline constexpr int kRowFileVersion = 338;  // followed by the supported range
inline constexpr int kRowFileUnreadable = 339;
// The second question before an older firmware is written.
inline constexpr int kRowDowngrade = 340;

}  // namespace vt
