#include "device/profiles/profile_set.h"

#include "platform/atomic_file.h"
#include "platform/ini_file.h"

namespace vt::profiles {
namespace {

constexpr const char* kSection = "Setting";
constexpr const char* kKey = "ActiveProfile";

}  // namespace

std::string ProfileFiles::ProfilePath(int index) const {
    if (index < 0 || index >= kProfileCount) return folder_.string();
    return (folder_ / ("Default" + std::to_string(index + 1) + extension_)).string();
}

bool ProfileFiles::AcceptsFileName(const std::string& path) const {
    for (int i = 0; i < kProfileCount; ++i)
        if (path == ProfilePath(i)) return false;
    return true;
}

int ProfileFiles::ReadActiveProfile() const {
    std::error_code error;
    if (folder_.empty() || !std::filesystem::exists(IniPath(), error)) return 0;
    IniFile ini;
    ini.Load(IniPath());
    const std::string text = ini.ReadString(kSection, kKey);
    if (text.empty()) {
        ini.WriteInteger(kSection, kKey, 0);
        ini.Save(IniPath());
        return 0;
    }
    int value = 0;
    if (!ParseIniInteger(text, value) || value < 0 || value >= kProfileCount) return 0;
    return value;
}

bool ProfileFiles::WriteActiveProfile(int index) const {
    if (folder_.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    IniFile ini;
    ini.Load(IniPath());
    ini.WriteInteger(kSection, kKey, index);
    return WriteFileAtomicIfChanged(IniPath(), ini.Text());
}

void ProfileFiles::DeleteFiles() {
    WaitForWrites();
    if (folder_.empty()) return;
    std::error_code error;
    std::filesystem::remove(IniPath(), error);
    for (int i = 0; i < kProfileCount; ++i) std::filesystem::remove(ProfilePath(i), error);
}

void ProfileFiles::WriteInBackground(std::vector<FileBytes> files) {
    WaitForWrites();
    pending_ = std::async(std::launch::async, [folder = folder_, files = std::move(files)] {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        for (const auto& [path, bytes] : files) WriteFileAtomicIfChanged(path, bytes);
    });
}

void ProfileFiles::WaitForWrites() {
    if (pending_.valid()) pending_.get();
}

}  // namespace vt::profiles
