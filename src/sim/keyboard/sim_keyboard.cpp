/*
 * Plays the keyboard: a byte memory with the settings, read and written by commands, plus what the
 * LEDs show. stored_ is the lasting copy and goes to the state file; liveHeader_ and liveMaps_ are
 * the shown copies, from which the colour and state reports are computed. Command 0x02 opens a
 * transaction, in which writes reach both copies, and 0x07 closes it by reloading the live copies
 * and saving. Feature reports expose tables and colours and take map uploads, which stay in the
 * live copy.
 */
#include "sim/keyboard/sim_keyboard.h"

#include <algorithm>

#include "platform/atomic_file.h"
#include "platform/hid/usb_ids.h"
#include "sim/bus/sim_descriptors.h"

namespace vt::sim {
namespace {

// Six leading bytes and five mode records of 11 bytes: 6 + 55 = 61. The sum sits in the two bytes
// after them.
constexpr std::size_t kHeaderBytes = 61;
constexpr std::size_t kMapSize = 399;
constexpr std::size_t kPlane = 133;  // 7 rows x 19 columns
constexpr int kMapColumns = 19;

// Key elements whose LED sits at a fixed place of the matrix: the lock keys.
struct FixedLed {
    int key;
    std::uint8_t code;
};
constexpr FixedLed kFixedLeds[] = {{33, 112}, {58, 42}, {14, 17}, {107, 20}};

bool HasLed(int key, int layout) {
    if (key == 96) return false;   // Fn
    if (key >= 108) return false;  // key lock, media, M1-M5, light mode
    if (key == 105 || key == 106) return layout != 0 && layout != 6;  // ISO keys
    return true;
}

// Tells which addresses hold a sum byte: the two after the header, the two that close the colour
// maps, and the last two of each 256-byte key table. The mask relies on those tables starting at
// multiples of 256.
bool SumLocation(std::size_t address) {
    if (address == 0x03D || address == 0x03E) return true;
    if (address == 0x8CB || address == 0x8CC) return true;
    return address >= kKeyboardKeysAddress && (address & 0xFF) >= 0xFE;
}

}  // namespace

SimKeyboard::SimKeyboard(const std::filesystem::path& stateFolder) : SimCommandDevice(9) {
    // Blank memory reads as 0xFF. A state file of another size is ignored, so a partial image is
    // not loaded.
    stored_.fill(0xFF);
    if (!stateFolder.empty()) {
        stateFile_ = stateFolder / "keyboard-memory.bin";
        if (auto bytes = ReadFileBytes(stateFile_, kKeyboardMemorySize);
            bytes && bytes->size() == kKeyboardMemorySize)
            std::copy(bytes->begin(), bytes->end(), stored_.begin());
    }
    keyToLed_ = BuildKeyToLedTable(layout_, rows_, columns_);
    ShowStored();
}

SimIdentity SimKeyboard::Identity() const {
    SimIdentity identity;
    identity.vendorId = hid::kVendorId;
    identity.productId = hid::kKeyboardProductId;
    identity.version = version_;
    identity.product = QStringLiteral("Tovu Gaming Keyboard");
    identity.reportDescriptor = KeyboardReportDescriptor();
    identity.strings = {
        {1, QStringLiteral("Tovu")}, {2, identity.product}, {3, QStringLiteral("HVK205-000417")}};
    return identity;
}

void SimKeyboard::SetLayout(int index) {
    layout_ = index & 7;  // 7 is what a confused device may report; hosts treat it as US
    keyToLed_ = BuildKeyToLedTable(layout_, rows_, columns_);
}

void SimKeyboard::SetLedMatrix(std::uint8_t rows, std::uint8_t columns) {
    rows_ = rows;
    columns_ = columns;
    keyToLed_ = BuildKeyToLedTable(layout_, rows_, columns_);
}

// Assigns the LED codes: an entry is code + 1, and 0 means the key has no LED. With 6 rows, keys
// fill codes 0 to 5, skip 6 and 7, whose rows do not exist, and go on at 8, which is column 1, row
// 0.
std::array<std::uint8_t, 256> SimKeyboard::BuildKeyToLedTable(int layout, int rows, int columns) {
    std::array<std::uint8_t, 256> table{};
    std::array<bool, 256> used{};
    // The lock keys' places are reserved first; otherwise an earlier key could take one.
    for (const FixedLed& fixed : kFixedLeds) used[fixed.code] = true;
    int next = 0;
    for (int key = 0; key < kKeyElementCount; ++key) {
        if (!HasLed(key, layout)) continue;
        const auto* const fixed = std::find_if(std::begin(kFixedLeds), std::end(kFixedLeds),
                                               [key](const FixedLed& f) { return f.key == key; });
        if (fixed != std::end(kFixedLeds)) {
            table[key] = static_cast<std::uint8_t>(fixed->code + 1);
            continue;
        }
        // Next free place of the matrix (code = column << 3 | row).
        while (next < 254 && (used[next] || (next & 7) >= rows || (next >> 3) >= columns)) ++next;
        // No place is left, so the remaining keys keep 0. The limit of 254 also keeps code + 1
        // within a byte.
        if (next >= 254) break;
        used[next] = true;
        table[key] = static_cast<std::uint8_t>(next + 1);
    }
    return table;
}

void SimKeyboard::HandleCommand(std::uint8_t code, std::uint16_t parameter,
                                std::span<const std::uint8_t> data, std::uint8_t lengthByte) {
    switch (code) {
        case 0x01:
            // Answers from the live header, so previewed settings show here, while 0x03 reads the
            // stored memory.
            Reply(code, std::span(liveHeader_).first(kHeaderBytes));
            break;
        case 0x02:
            inTransaction_ = true;
            Reply(code, {});
            break;
        case 0x03: {
            const std::size_t count = std::min<std::size_t>(lengthByte, kSimMaxChunk);
            ReplyMemory(code, parameter, ReadMemory(parameter, count));
            break;
        }
        case 0x04:
        case 0x05:
            WriteMemory(parameter, data);
            // headerChange_ fires once, on the first write inside a transaction after it was set.
            // It edits a copy, so the change appears in the notification but is not written back
            // to memory.
            if (inTransaction_ && headerChange_) {
                // The change is reported before the write is acknowledged.
                std::array<std::uint8_t, kKeyboardHeaderSize> header = liveHeader_;
                headerChange_(std::span(header).first(kHeaderBytes));
                headerChange_ = nullptr;
                Notify(0x01, std::span(header).first(kHeaderBytes));
            }
            ReplyMemory(code, parameter, data);
            break;
        case 0x07:
            inTransaction_ = false;
            ShowStored();
            Save();
            Reply(code, {});
            break;
        case 0x21:
        case 0x22:
            Reply(code, {});
            break;
        case 0x23:
            // Ends a preview: the live copies return to the stored settings, and an open
            // transaction stays open.
            ShowStored();
            Reply(code, {});
            break;
        case 0x71:
            FactoryReset();
            Reply(code, {});
            break;
        default:
            break;  // unknown commands go unanswered
    }
}

void SimKeyboard::WriteMemory(std::uint16_t address, std::span<const std::uint8_t> data) {
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::size_t at = address + i;
        if (at >= kKeyboardMemorySize) break;
        // Outside a transaction, a write to the key tables leaves no trace, since neither live
        // copy covers them.
        if (inTransaction_) stored_[at] = data[i];
        // Outside a transaction writes are a preview: shown, not kept.
        if (at < kKeyboardHeaderSize) liveHeader_[at] = data[i];
        if (at >= kKeyboardMapsAddress && at < kKeyboardMapsAddress + kKeyboardMapsSize)
            liveMaps_[at - kKeyboardMapsAddress] = data[i];
    }
}

std::vector<std::uint8_t> SimKeyboard::ReadMemory(std::uint16_t address, std::size_t count) const {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = address + i;
        std::uint8_t value = at < kKeyboardMemorySize ? stored_[at] : 0xFF;
        // The flip alters the bytes on their way out; the memory itself stays as it is.
        if (Faults().badChecksums && at < kKeyboardMemorySize && SumLocation(at)) value ^= 0x5A;
        bytes.push_back(value);
    }
    return bytes;
}

void SimKeyboard::ShowStored() {
    std::copy_n(stored_.begin(), kKeyboardHeaderSize, liveHeader_.begin());
    std::copy_n(stored_.begin() + kKeyboardMapsAddress, kKeyboardMapsSize, liveMaps_.begin());
}

void SimKeyboard::ClearWorkingMemory() {
    liveHeader_.fill(0);
    liveMaps_.fill(0);
}

void SimKeyboard::FactoryReset() {
    stored_.fill(0);
    static constexpr std::uint8_t kHeaderStart[] = {0, 0, 1, 1, 3, 0};
    std::copy(std::begin(kHeaderStart), std::end(kHeaderStart), stored_.begin());
    for (int mode = 0; mode < 5; ++mode) {
        // Mode 0 starts at byte 6 and mode 4 at byte 50, ending at 60, right before the sum.
        std::uint8_t* record = stored_.data() + 6 + 11 * mode;
        record[0] = 0x00;  // cyan
        record[1] = 0xFF;
        record[2] = 0xAA;
        record[3] = static_cast<std::uint8_t>(mode == 4 ? 9 : mode);  // effect
        record[6] = 1;                                                // middle speed
        record[10] = 3;                                               // brightest
    }
    SimSealBlock(std::span(stored_).first(kKeyboardHeaderSize));
    SimSealBlock(std::span(stored_).subspan(kKeyboardMapsAddress, kKeyboardMapsSize));
    for (int key = 0; key < 5; ++key) {
        const auto table = std::span(stored_).subspan(kKeyboardKeysAddress + 256 * key, 256);
        table[0] = 7;   // kind
        table[1] = 77;  // "key disabled"
        table[2] = 1;
        // The sum covers the 254 bytes before it: 0x8032 + 7 + 77 + 1 = 0x8087, stored as 87 80.
        SimSealBlock(table);
    }
    ShowStored();
    Save();
}

void SimKeyboard::Save() const {
    if (stateFile_.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(stateFile_.parent_path(), error);
    WriteFileAtomic(stateFile_, stored_);
}

void SimKeyboard::ChangeSettingsOnDevice(
    const std::function<void(std::span<std::uint8_t> header)>& change) {
    // The callback gets the header without its sum, which is recomputed afterwards. ShowStored
    // then drops a running preview, and the notice goes out after the new settings are in place.
    change(std::span(stored_).first(kHeaderBytes));
    SimSealBlock(std::span(stored_).first(kKeyboardHeaderSize));
    ShowStored();
    Save();
    Notify(0x72, {});
}

// The layout sits in bits 2 to 4 of the last byte: layout 5 gives 0x14.
std::array<std::uint8_t, 7> SimKeyboard::Information() const {
    return {0x01,
            0x00,
            rows_,
            columns_,
            rows_,
            columns_,
            static_cast<std::uint8_t>((layout_ & 7) << 2)};
}

// Writes three colour planes one after another, a byte per matrix cell. With 8 rows and 32
// columns, cell 33 is row 1, column 1; its third component goes to byte 512 + 33 = 545 and, when
// the mode uses its map, comes from map byte 266 + 19 + 1 = 286. Zero columns give zero cells, so
// the division is not reached.
void SimKeyboard::FillLiveColours(std::span<std::uint8_t> out) const {
    const std::size_t cells = std::size_t{rows_} * columns_;
    // Blank memory holds 0xFF here; the clamp keeps the record and map pointers inside the live
    // copies.
    const int mode = std::min<int>(liveHeader_[5], 4);
    const std::uint8_t* record = liveHeader_.data() + 6 + 11 * mode;
    const std::uint8_t* map = liveMaps_.data() + kMapSize * mode;
    for (std::size_t cell = 0; cell < cells; ++cell) {
        const std::size_t row = cell / columns_;
        const std::size_t column = cell % columns_;
        const bool inMap = row < 7 && column < static_cast<std::size_t>(kMapColumns);
        for (std::size_t plane = 0; plane < 3; ++plane) {
            std::uint8_t value = record[plane];
            if (record[3] == 9)
                value = inMap ? map[plane * kPlane + row * kMapColumns + column] : 0;
            if (plane * cells + cell < out.size()) out[plane * cells + cell] = value;
        }
    }
}

// The Windows-lock LED is the fourth in each group of four, so its components go to bytes 3, 7 and
// 11; a buffer shorter than 12 bytes is left as it is.
void SimKeyboard::FillStateLeds(std::span<std::uint8_t> out) const {
    const int mode = std::min<int>(liveHeader_[5], 4);
    const std::uint8_t* record = liveHeader_.data() + 6 + 11 * mode;
    // Only the Windows-lock LED follows the keyboard's own state; the host's locks are unknown.
    if (liveHeader_[0] != 0 && out.size() >= 12)
        for (int plane = 0; plane < 3; ++plane) out[4 * plane + 3] = record[plane];
}

bool SimKeyboard::OnGetFeature(std::span<std::uint8_t> report) {
    const std::uint8_t id = report[0];
    const auto* const declared =
        std::find_if(std::begin(kKeyboardFeatures), std::end(kKeyboardFeatures),
                     [id](const FeatureSize& f) { return f.id == id; });
    if (declared == std::end(kKeyboardFeatures) || report.size() - 1 > declared->size) return false;
    const auto out = report.subspan(1);
    // Cleared first, so bytes a case does not fill read as 0, such as the busy answer of report
    // 22.
    std::fill(out.begin(), out.end(), 0);
    const auto put = [&out](std::span<const std::uint8_t> bytes) {
        std::copy_n(bytes.begin(), std::min(bytes.size(), out.size()), out.begin());
    };
    switch (id) {
        case 16:
            put(Information());
            return true;
        case 17:
            put(keyToLed_);
            return true;
        case 18:
            for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i);
            return true;
        case 19:
            FillLiveColours(out);
            return true;
        case 20:
            put(ReadMemory(0, kKeyboardHeaderSize));
            return true;
        case 21:
            put(ReadMemory(kKeyboardMapsAddress, kKeyboardMapsSize));
            return true;
        case 22:
            // The upload status: with uploadPolls_ at 2, two reads after an upload answer 0 and
            // the third answers 1.
            if (pollsLeft_ > 0) {
                --pollsLeft_;
            } else {
                out[0] = uploadTaken_ ? 1 : 0;
            }
            return true;
        case 24:
            FillStateLeds(out);
            return true;
        default:
            return false;  // write-only reports
    }
}

bool SimKeyboard::OnSetFeature(std::span<const std::uint8_t> report) {
    const std::uint8_t id = report[0];
    // Ids 32 to 36 select the maps of modes 0 to 4: id 34 writes from byte 798. The stored maps do
    // not change, so a reload of the stored settings discards the upload.
    if (id >= 32 && id <= 36 && report.size() == 1 + kMapSize) {
        std::copy(report.begin() + 1, report.end(), liveMaps_.begin() + kMapSize * (id - 32));
        uploadTaken_ = true;
        pollsLeft_ = uploadPolls_;
        return true;
    }
    if (id == 63 && report.size() == 5) {
        // Four bytes, low byte first: 10 27 00 00 give 10000. The top byte is widened before the
        // shift, as a 32-bit int could not hold values from 0x80 up.
        lastKeepAlive_ =
            report[1] | (report[2] << 8) | (report[3] << 16) | (std::int64_t{report[4]} << 24);
        return true;
    }
    return false;
}

// Both interfaces belong to one USB device, so this one repeats the keyboard's ids, version and
// strings and changes just the descriptor.
SimIdentity SimKeyboardBootInterface::Identity() const {
    SimIdentity identity = keyboard_->Identity();
    identity.reportDescriptor = KeyboardBootReportDescriptor();
    return identity;
}

}  // namespace vt::sim
