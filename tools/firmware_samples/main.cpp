// firmware_samples OUTDIR: writes firmware files for the simulated keyboard and mouse pad, to try
// an update with `make run`: per device one older and one newer than the simulated firmware,
// both passing the device's file tests, one whose name carries a wrong checksum, and one newer
// within the versions the program talks to (what an update server may offer).

#include <cstdio>
#include <filesystem>
#include <string>

#include "device/keyboard/keyboard_descriptor.h"
#include "device/mousepad/mouse_pad_descriptor.h"
#include "firmware/hex_writer.h"
#include "platform/atomic_file.h"
#include "sim/bootloader/sample_firmware.h"

namespace {

bool WriteSample(const std::filesystem::path& folder, const vt::DeviceDescriptor& facts,
                 std::uint16_t version, bool wrongChecksum) {
    const char* name = facts.firmwareImageName ? facts.firmwareImageName : "";
    const auto image = vt::firmware::sim::SampleFirmwareImage(facts.bootloaderKind, name, version);
    const std::string mask = facts.firmwareFileMask;
    auto checksum = vt::firmware::Sum16(*image);
    if (wrongChecksum) checksum = static_cast<std::uint16_t>(checksum ^ 0x5A5A);
    const auto file = folder / vt::firmware::sim::SampleFirmwareFileName(
                                   mask.substr(0, mask.find('?')), version, checksum);
    const auto lines = vt::firmware::WriteHexLines(*image, 0, image->size(), {.skipErased = true});
    return vt::WriteFileAtomic(file, vt::firmware::JoinHexLines(lines));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: firmware_samples OUTDIR\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    for (const vt::DeviceDescriptor* facts : {&vt::kKeyboardDescriptor, &vt::kMousePadDescriptor}) {
        ok = WriteSample(folder, *facts, 0x0010, false) && ok;
        ok = WriteSample(folder, *facts, 0x0090, false) && ok;
        ok = WriteSample(folder, *facts, 0x0091, true) && ok;
        ok = WriteSample(folder, *facts, 0x0050, false) && ok;
    }
    if (!ok) std::fprintf(stderr, "firmware_samples: cannot write to %s\n", argv[1]);
    return ok ? 0 : 1;
}
