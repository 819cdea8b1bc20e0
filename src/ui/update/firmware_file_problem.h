#pragma once
// Why a firmware file was rejected, in the current language: the expected name, a checksum that
// does not match, a file for another device, a version this program does not work with, or a
// file that is no HEX image.

#include <QString>

#include "firmware/firmware_file_check.h"

namespace vt {

class Device;

// "Firmware file error!"
inline constexpr int kRowFileError = 283;

QString FirmwareFileProblem(const Device& device, const firmware::FirmwareFileCheck& check);

// The state rows that report a failure (downloads, the installer, a firmware write).
bool IsFailureRow(int row);

}  // namespace vt
