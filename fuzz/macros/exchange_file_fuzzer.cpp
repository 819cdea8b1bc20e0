// Reads a macro exchange file and imports it into a store that already holds its name.

#include <cstdlib>

#include "fuzz_input.h"
#include "macros/exchange_file.h"
#include "macros/macro_store.h"

using namespace vt::macros;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::FileFromInput(data, size, kExchangeFileSize, kExchangeChecksumStart);
    const auto record = ParseExchangeFile(file);
    if (!record) return 0;
    const auto again = EncodeExchangeFile(*record);
    // The four-iterator form compares lengths as well, so a file that parsed must be reproduced
    // byte for byte with nothing left over.
    if (!std::equal(again.begin(), again.end(), file.begin(), file.end())) std::abort();

    MacroStore store{std::filesystem::path()};
    store.AddFromRecord(record->Name(), *record);
    store.AddMacro(u"");
    // The record's own content is already in the store here, beside an unnamed macro; the import
    // must still return a valid, selected slot holding that content.
    const int slot = ImportMacroRecord(store, *record);
    if (slot < 0 || store.Selection() != slot) std::abort();
    if (!store.Slot(slot).block.SameContent(record->block)) std::abort();
    return 0;
}
