/*
 * Handles the ini file and the profile files beneath ProfileSet. Each profile read notes whether
 * its file was unreadable, and MayWrite turns that note into a refusal to write. Failed writes
 * gather in saveFailed_ until TakeSaveFailure clears it. At most one background write runs at a
 * time; its result waits in pending_ until WaitForWrites collects it.
 */
#include "device/profiles/profile_set.h"

#include <utility>

#include "platform/atomic_file.h"
#include "platform/file_notice.h"
#include "platform/ini_file.h"

namespace vt::profiles {
namespace {

constexpr const char* kSection = "Setting";
constexpr const char* kKey = "ActiveProfile";

}  // namespace

ReadStatus ProfileFiles::LoadIni(IniFile& ini) const {
    FileRead read;
    ini.Load(IniPath(), &read);
    if (read.status == ReadStatus::Unreadable) ReportUnreadableFile(IniPath(), read.error);
    return read.status;
}

std::string ProfileFiles::ProfilePath(int index) const {
    if (index < 0 || index >= kProfileCount) return folder_.string();
    return (folder_ / ("Default" + std::to_string(index + 1) + extension_)).string();
}

bool ProfileFiles::AcceptsFileName(const std::string& path) const {
    for (int i = 0; i < kProfileCount; ++i)
        if (SameFile(path, ProfilePath(i))) return false;
    return true;
}

std::optional<std::vector<std::uint8_t>> ProfileFiles::ReadProfileFile(int index,
                                                                       std::size_t maxBytes) {
    std::vector<std::uint8_t> bytes;
    const FileRead read = ReadWholeFile(ProfilePath(index), maxBytes, bytes);
    // Set anew by each read, so a later read that does not end as Unreadable permits writing
    // again.
    unreadable_[static_cast<std::size_t>(index)] = read.status == ReadStatus::Unreadable;
    if (read.status == ReadStatus::Unreadable) ReportUnreadableFile(ProfilePath(index), read.error);
    if (read.status != ReadStatus::Ok) return std::nullopt;
    return bytes;
}

int ProfileFiles::ReadActiveProfile() {
    activeProfileReplaced_ = false;
    if (folder_.empty()) return 0;
    IniFile ini;
    // An oversized file counts as damaged and gets its value back below.
    const ReadStatus status = LoadIni(ini);
    if (status == ReadStatus::Missing) return 0;
    // Set early so that each exit below counts as replaced unless a valid value clears it; a
    // missing file has already returned.
    activeProfileReplaced_ = true;
    if (status == ReadStatus::Unreadable) return 0;
    const std::string text = ini.ReadString(kSection, kKey);
    if (text.empty()) {
        ini.WriteInteger(kSection, kKey, 0);
        ini.Save(IniPath());
        return 0;
    }
    int value = 0;
    // A value of 7 returns 0 with the flag still set, and unlike an empty value it stays in the
    // file.
    if (!ParseIniInteger(text, value) || value < 0 || value >= kProfileCount) return 0;
    activeProfileReplaced_ = false;
    return value;
}

bool ProfileFiles::WriteActiveProfile(int index) {
    if (folder_.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    IniFile ini;
    // Writing here would replace contents that could not be loaded; this refusal does not count as
    // a save failure.
    if (LoadIni(ini) == ReadStatus::Unreadable) return false;
    ini.WriteInteger(kSection, kKey, index);
    const bool written = WriteFileAtomicIfChanged(IniPath(), ini.Text());
    if (!written) saveFailed_ = true;
    return written;
}

void ProfileFiles::DeleteFiles() {
    // A worker still running could otherwise create the files again after their removal.
    WaitForWrites();
    if (folder_.empty()) return;
    std::error_code error;
    std::filesystem::remove(IniPath(), error);
    for (int i = 0; i < kProfileCount; ++i) std::filesystem::remove(ProfilePath(i), error);
}

void ProfileFiles::WriteInBackground(std::vector<FileBytes> files) {
    WaitForWrites();
    // The worker owns copies of the folder and bytes, so the records may change while it writes.
    pending_ = std::async(std::launch::async, [folder = folder_, files = std::move(files)] {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        bool written = true;
        for (const auto& [path, bytes] : files)
            written = WriteFileAtomicIfChanged(path, bytes) && written;
        return written;
    });
}

void ProfileFiles::WaitForWrites() {
    // get() leaves the future invalid, so each result is counted once and a repeated call returns
    // at once.
    if (pending_.valid() && !pending_.get()) saveFailed_ = true;
}

void ProfileFiles::WriteIfChanged(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (!WriteFileAtomicIfChanged(path, bytes)) saveFailed_ = true;
}

bool ProfileFiles::TakeSaveFailure() {
    WaitForWrites();
    return std::exchange(saveFailed_, false);
}

}  // namespace vt::profiles
