// `macro`: the macro library (the running program's store, or macro.ryn in the config folder),
// listed, and single macros moved in and out as exchange files, through the macro store and the
// exchange-file functions the macro manager uses.

#include <QJsonArray>
#include <QString>
#include <cstring>
#include <filesystem>
#include <optional>

#include "control/control_commands.h"
#include "device/device_runtime.h"
#include "macros/exchange_file.h"
#include "macros/macro_store.h"
#include "macros/store_file.h"

namespace vt {
namespace {

std::string Utf8(const std::u16string& name) {
    return QString::fromStdU16String(name).toStdString();
}

}  // namespace

std::optional<control::Reply> UnreadableLibrary(const macros::MacroStore& store) {
    // Listing it as empty or adding to it would tell the caller something that is not so.
    if (!store.Unreadable()) return std::nullopt;
    return Failure(store.FilePath().string() + " cannot be read (" +
                   std::strerror(store.ReadError()) + "): the macro library is left as it is");
}

control::Reply ControlCommands::Macro(const CommandWords& words) {
    const std::vector<std::string>& p = words.positional;
    const bool list = p.size() == 1 && p[0] == "list";
    const bool exporting = p.size() == 3 && p[0] == "export";
    const bool importing = p.size() == 2 && p[0] == "import";
    if (!list && !exporting && !importing)
        return Usage("usage: macro list [--json] | macro export NAME FILE | macro import FILE");
    // The running program's store, so that its windows see the change and its next save keeps
    // it; otherwise the store file.
    std::optional<macros::MacroStore> fileStore;
    if (!macros_) {
        fileStore.emplace(Runtime().configFolder / "macro.ryn");
        fileStore->LoadStore();
    }
    macros::MacroStore& store = macros_ ? *macros_ : *fileStore;
    if (auto unreadable = UnreadableLibrary(store)) return *unreadable;
    control::Reply reply;
    if (list) {
        QJsonArray names;
        for (const std::u16string& name : store.Names()) {
            reply.out += Utf8(name) + "\n";
            names.append(QString::fromStdU16String(name));
        }
        if (words.Flag("--json")) reply.out = JsonText(QJsonObject{{"macros", names}});
    } else if (exporting) {
        int slot = 0;
        while (slot < store.Count() && Utf8(store.Names()[slot]) != p[1]) ++slot;
        if (slot == store.Count()) return Failure("no macro named " + p[1]);
        store.SelectMacro(slot);
        if (!macros::ExportMacro(store, p[2])) return Failure(p[2] + ": cannot be written");
    } else {
        // What the library held, so that an import that cannot be written leaves no trace: a
        // later try must not find its own name taken.
        const auto before = macros::EncodeStoreFile(store.Image());
        std::error_code ec;
        if (!std::filesystem::exists(p[1], ec)) return Failure(p[1] + ": no such file");
        const int slot = macros::ImportMacro(store, p[1]);
        if (slot < 0) return Failure(p[1] + ": not a macro file, or the library is full");
        if (!store.SaveStore()) {
            store.LoadFromBytes(before);
            return Failure(store.FilePath().string() +
                           " cannot be written: the macro was not added");
        }
        reply.out = Utf8(store.Names()[static_cast<std::size_t>(slot)]) + "\n";
    }
    return reply;
}

}  // namespace vt
