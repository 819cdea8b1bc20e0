// Loads a store file into the macro store and works on what it found. Nothing is written: the
// store is loaded from bytes, and only operations that stay in memory are used.

#include <cstdlib>

#include "fuzz_input.h"
#include "macros/exchange_file.h"
#include "macros/macro_store.h"
#include "macros/store_file.h"

using namespace vt::macros;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::FileFromInput(data, size, kStoreFileSize, kStoreChecksumStart);
    if (const auto image = ParseStoreFile(file)) {
        if (EncodeStoreFile(*image) != file) std::abort();
    }

    MacroStore store{std::filesystem::path()};
    if (!store.LoadFromBytes(file)) return 0;
    for (int i = 0; i < store.Count(); ++i) {
        if (store.Names()[static_cast<std::size_t>(i)].size() > KeyFunctionRecord::kMaxNameLength) {
            std::abort();
        }
        if (store.FindByContent(store.Slot(i).block, i) != i) std::abort();
        if (store.FindByName(store.Slot(i).Name()) > i) std::abort();
    }
    store.SelectMacro(store.Count() / 2);
    store.GiveDefaultNames(true);
    if (store.Count() > 0) {
        ImportMacroRecord(store, store.Slot(0));
        store.DeleteMacro(store.Count() - 1);
    }
    return 0;
}
