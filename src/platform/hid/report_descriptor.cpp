/*
 * Walks a HID report descriptor item by item and sums up how long each report is and what the
 * device declares itself to be. Run splits the bytes into items, and Item sends each one to Main,
 * Global or Local. Global and Local items only set state; a Main item then consumes it, adding
 * field bits to the total for its kind and report id or opening a collection. Finish turns the bit
 * totals into byte lengths. A malformed item ends the parse with nullopt, so no partial result
 * gets out.
 */
#include "platform/hid/report_descriptor.h"

#include <array>
#include <map>
#include <utility>
#include <vector>

namespace vt::hid {
namespace {

// Caps both the nesting of collections and the stack of pushed globals.
constexpr int kMaxDepth = 32;
constexpr std::uint64_t kMaxReportBits = 65535ull * 8;

enum class MainKind { Input, Output, Feature };

struct Usage {
    std::uint32_t value = 0;
    bool extended = false;
};

// The state that Push and Pop save and restore as a unit. It carries over from one main item to
// the next, unlike the usage, which is cleared after each.
struct Globals {
    std::uint32_t usagePage = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint8_t reportId = 0;
};

// State builds up in the members and is never reset, so one object serves one Run.
class Parser {
  public:
    std::optional<ReportDescriptorInfo> Run(std::span<const std::uint8_t> bytes) {
        if (bytes.empty() || bytes.size() > kMaxReportDescriptorSize) return std::nullopt;
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            const std::uint8_t prefix = bytes[pos++];
            if (prefix == 0xFE) {  // long item: size, tag, data; carries nothing we use
                // Both header bytes must be present before the size is read, and the data must fit
                // before it is skipped.
                if (pos + 2 > bytes.size()) return std::nullopt;
                const std::size_t size = bytes[pos];
                pos += 2;
                if (pos + size > bytes.size()) return std::nullopt;
                pos += size;
                continue;
            }
            static constexpr std::array<std::size_t, 4> kSizes{0, 1, 2, 4};
            // The prefix holds the size code in bits 0-1, the type in bits 2-3 and the tag in bits
            // 4-7. So 85 09 is one data byte, type 1 (global), tag 8: report id 9. Size code 3
            // stands for four bytes, hence the table.
            const std::size_t size = kSizes[prefix & 3];
            if (pos + size > bytes.size()) return std::nullopt;
            std::uint32_t value = 0;
            // Data is little-endian: 06 19 FF sets the usage page to 0xFF19.
            for (std::size_t i = 0; i < size; ++i)
                value |= std::uint32_t{bytes[pos + i]} << (8 * i);
            pos += size;
            if (!Item((prefix >> 2) & 3, prefix >> 4, value, size)) return std::nullopt;
        }
        return Finish();
    }

  private:
    bool Item(int type, int tag, std::uint32_t value, std::size_t size) {
        switch (type) {
            case 0:
                return Main(tag, value);
            case 1:
                return Global(tag, value);
            case 2:
                Local(tag, value, size);
                return true;
            default:
                return true;  // reserved item type: skipped
        }
    }

    bool Main(int tag, std::uint32_t value) {
        bool ok = true;
        switch (tag) {
            case 0x8:
                ok = Field(MainKind::Input, value);
                break;
            case 0x9:
                ok = Field(MainKind::Output, value);
                break;
            case 0xB:
                ok = Field(MainKind::Feature, value);
                break;
            case 0xA:  // collection
                if (depth_ >= kMaxDepth) return false;
                // Only the first top-level collection names the device; nested and later ones
                // leave these fields alone.
                if (depth_ == 0 && !sawTopLevel_) {
                    sawTopLevel_ = true;
                    const Usage usage = firstUsage_.value_or(Usage{});
                    // A four-byte usage 0xFF190001 splits into page 0xFF19 and usage 0x0001. A
                    // shorter one takes the page current at this point, and a collection without a
                    // usage reports usage 0.
                    info_.usagePage = static_cast<std::uint16_t>(
                        usage.extended ? usage.value >> 16 : globals_.usagePage);
                    info_.usage = static_cast<std::uint16_t>(usage.value & 0xFFFF);
                }
                ++depth_;
                break;
            case 0xC:  // end collection
                if (depth_ == 0) return false;
                --depth_;
                break;
            default:
                break;
        }
        // Has to follow the switch, because the collection case still reads the usage.
        firstUsage_.reset();  // locals end with every main item
        return ok;
    }

    bool Field(MainKind kind, std::uint32_t flags) {
        // Two 32-bit factors cannot overflow 64 bits, and the total is checked after every
        // addition, so the sum cannot wrap either.
        const std::uint64_t bits = std::uint64_t{globals_.reportSize} * globals_.reportCount;
        // Fields of the same kind and id may be scattered over the descriptor; they all add to one
        // entry, which starts at zero.
        std::uint64_t& total = bits_[{kind, globals_.reportId}];
        total += bits;
        if (total > kMaxReportBits) return false;
        // Constant fields are padding: they count towards the length above but do not make the
        // report a value report.
        const bool constant = flags & 1;
        const bool variable = flags & 2;
        if (kind == MainKind::Feature) info_.featureReportIds.insert(globals_.reportId);
        if (!constant && variable && globals_.reportSize > 1 && globals_.reportCount > 0) {
            if (kind == MainKind::Input) info_.inputValueReportIds.insert(globals_.reportId);
            if (kind == MainKind::Output) info_.outputValueReportIds.insert(globals_.reportId);
        }
        return true;
    }

    bool Global(int tag, std::uint32_t value) {
        switch (tag) {
            case 0x0:
                globals_.usagePage = value;
                break;
            case 0x7:
                globals_.reportSize = value;
                break;
            case 0x8:
                // Id 0 is reserved for devices that do not number their reports, so declaring it
                // is an error.
                if (value == 0 || value > 0xFF) return false;
                globals_.reportId = static_cast<std::uint8_t>(value);
                info_.numberedReports = true;
                break;
            case 0x9:
                globals_.reportCount = value;
                break;
            case 0xA:  // push
                if (stack_.size() >= kMaxDepth) return false;
                stack_.push_back(globals_);
                break;
            case 0xB:  // pop
                if (stack_.empty()) return false;
                // Restores the report id too, while numberedReports stays set because it lives
                // outside the globals.
                globals_ = stack_.back();
                stack_.pop_back();
                break;
            default:
                break;
        }
        return true;
    }

    void Local(int tag, std::uint32_t value, std::size_t size) {
        if (tag != 0 || firstUsage_) return;  // the collection's usage is its first usage item
        // A four-byte usage carries its own page in the high half.
        firstUsage_ = Usage{value, size == 4};
    }

    std::optional<ReportDescriptorInfo> Finish() {
        for (const auto& [key, bits] : bits_) {
            // Rounds up to whole bytes and adds the id byte: 504 bits give 63 + 1 = 64, and 12
            // bits give 2 + 1 = 3. A report of 65535 data bytes passes the limit in Field but is
            // refused here, as the id byte makes it 65536.
            const std::uint64_t bytes = (bits + 7) / 8 + 1;
            if (bytes > 0xFFFF) return std::nullopt;
            std::uint16_t& length = key.first == MainKind::Input    ? info_.inputReportLength
                                    : key.first == MainKind::Output ? info_.outputReportLength
                                                                    : info_.featureReportLength;
            // Keeps the longest report of the kind. A report with no bits is left out, or the id
            // byte alone would give it a length of 1.
            if (bits > 0 && bytes > length) length = static_cast<std::uint16_t>(bytes);
        }
        return info_;
    }

    ReportDescriptorInfo info_;
    Globals globals_;
    std::vector<Globals> stack_;
    std::optional<Usage> firstUsage_;
    std::map<std::pair<MainKind, std::uint8_t>, std::uint64_t> bits_;
    int depth_ = 0;
    bool sawTopLevel_ = false;
};

}  // namespace

std::optional<ReportDescriptorInfo> ParseReportDescriptor(std::span<const std::uint8_t> bytes) {
    return Parser().Run(bytes);
}

}  // namespace vt::hid
