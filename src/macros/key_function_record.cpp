/*
 * Converts a key function record to and from its 300 bytes through the field list the record
 * declares, and supplies the record a new macro starts from.
 */
#include "macros/key_function_record.h"

#include <algorithm>

namespace vt::macros {

std::u16string KeyFunctionRecord::Name() const {
    const auto first = name.begin();
    const auto last = first + kMaxNameLength;
    return std::u16string(first, std::find(first, last, u'\0'));
}

void KeyFunctionRecord::SetName(std::u16string_view text) {
    // Zeros left here fill the space behind a shorter name; as at most 15 of the 16 units are
    // copied, the last one stays zero.
    name = {};
    std::copy_n(text.begin(), std::min(text.size(), kMaxNameLength), name.begin());
}

KeyFunctionRecord KeyFunctionRecord::Read(std::span<const std::uint8_t, kSize> bytes) {
    return wire::ReadRecord<KeyFunctionRecord>(bytes);
}

void KeyFunctionRecord::Write(std::span<std::uint8_t, kSize> out) const {
    wire::WriteRecord(*this, out);
}

KeyFunctionRecord DefaultRecord() {
    KeyFunctionRecord record;
    record.block = MacroTemplateBlock();
    record.settings.modeTimes = 1;
    // kUseFixedDelay stays off, so the 20 ms below has no effect until that bit is set.
    record.settings.recordFlags = kRecordDelays | kRecordAfter;
    record.settings.fixedDelay = 20;
    record.settings.repeatTimes = 1;
    return record;
}

}  // namespace vt::macros
