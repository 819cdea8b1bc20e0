// Splits the input into lines and parses them; a parsed image must survive the identity check
// and come back unchanged from its own HEX text.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "firmware/firmware_image.h"
#include "firmware/hex_parser.h"
#include "firmware/hex_writer.h"

using namespace vt::firmware;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    HexParseOptions options;
    options.checkRecordChecksum = (data[0] & 1) == 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto lines = SplitHexText(text);

    static auto image = std::make_unique<FirmwareImageBytes>();
    if (!ParseHexLines(lines, *image, options).ok) return 0;

    // The image's own bytes at the name position make a name that may or may not fit.
    static auto checked = std::make_unique<FirmwareImage>();
    HexWriterOptions writer;
    writer.skipErased = true;
    writer.recordSize = 1 + data[0] % 64;
    const auto written = WriteHexLines(*image, 0, kFirmwareImageSize, writer);
    if (checked->Read("fuzz.hex", &written)) std::abort();
    if (checked->Bytes() != *image) std::abort();
    const std::string name(reinterpret_cast<const char*>(image->data() + 0x8009), text.size() % 64);
    checked->CheckIdentity(name, static_cast<std::uint16_t>(size));
    return 0;
}
