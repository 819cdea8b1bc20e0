/*
 * Packs one macro record with a checksum into a fixed-size file image, and brings such a file back
 * into the store. Export encodes the store's current record; import parses and verifies the bytes
 * before ImportMacroRecord changes the store. That last step overwrites the current record on the
 * way to its slot, so the caller's editor settings are saved first and put back.
 */
#include "macros/exchange_file.h"

#include <string>

#include "macros/macro_names.h"
#include "platform/atomic_file.h"

namespace vt::macros {

namespace {

constexpr std::size_t kChecksumOffset = KeyFunctionRecord::kSize;

}  // namespace

std::array<std::uint8_t, kExchangeFileSize> EncodeExchangeFile(const KeyFunctionRecord& record) {
    std::array<std::uint8_t, kExchangeFileSize> file{};
    const auto body = std::span(file).first<KeyFunctionRecord::kSize>();
    record.Write(body);
    const std::uint16_t sum = wire::Sum16(kExchangeChecksumStart, body);
    // The checksum is stored low byte first, so 0x12AB is written as AB 12; ParseExchangeFile
    // joins the bytes in the same order.
    file[kChecksumOffset] = static_cast<std::uint8_t>(sum);
    file[kChecksumOffset + 1] = static_cast<std::uint8_t>(sum >> 8);
    return file;
}

std::optional<KeyFunctionRecord> ParseExchangeFile(std::span<const std::uint8_t> file) {
    // The size test has to come first, because taking the fixed-size body and the two checksum
    // bytes requires a full-length file.
    if (file.size() != kExchangeFileSize) return std::nullopt;
    const auto body = file.first<KeyFunctionRecord::kSize>();
    const auto stored =
        static_cast<std::uint16_t>(file[kChecksumOffset] | file[kChecksumOffset + 1] << 8);
    if (wire::Sum16(kExchangeChecksumStart, body) != stored) return std::nullopt;
    return KeyFunctionRecord::Read(body);
}

bool ExportMacro(const MacroStore& store, const std::filesystem::path& path) {
    const KeyFunctionRecord& current = store.Current();
    if (store.Count() == 0 || store.Selection() < 0 || current.block.itemCount == 0 ||
        current.Name().empty()) {
        return false;
    }
    return WriteFileAtomic(path, EncodeExchangeFile(current));
}

int ImportMacro(MacroStore& store, const std::filesystem::path& path) {
    if (store.Count() >= kMaxMacros) return -1;
    const auto bytes = ReadFileBytes(path, kExchangeFileSize);
    if (!bytes) return -1;
    const auto record = ParseExchangeFile(*bytes);
    if (!record) return -1;
    return ImportMacroRecord(store, *record);
}

int ImportMacroRecord(MacroStore& store, const KeyFunctionRecord& fileRecord) {
    if (store.Count() >= kMaxMacros) return -1;
    // A copy and not a reference, since the current record is overwritten further down while its
    // name and settings are still needed.
    const KeyFunctionRecord windowHead = store.Current();

    // A cut base can make a candidate equal to the name itself ("ABCDEFGHIJKLM#1" gives
    // "ABCDEFGHIJKLM#1" again), so the search runs until a name is free: the candidates #1..#100
    // differ from each other and fewer than 100 names are taken.
    const std::u16string base = fileRecord.Name();
    std::u16string name = base;
    for (int n = 1; n <= kMaxMacros && store.FindByName(name) >= 0; ++n) {
        name = NumberedCopyName(base, n);
    }

    // A slot without a name counts as free and is reused before the store grows.
    int slot = store.FindByName(u"");
    if (slot < 0) slot = store.AddMacro(name);
    if (slot < 0) return -1;

    KeyFunctionRecord& current = store.Current();
    // After the two restores only the function block still comes from the file; the imported name
    // is set separately when storing.
    current = fileRecord;
    current.name = windowHead.name;
    current.settings = windowHead.settings;
    // A file without a name still lands in its slot; GiveDefaultNames names it below.
    if (name.empty()) {
        current.name = {};
        store.StoreCurrent(slot);
    } else {
        store.SetNameAndStore(slot, name);
    }
    store.GiveDefaultNames(true);
    store.SelectMacro(slot);
    return slot;
}

}  // namespace vt::macros
