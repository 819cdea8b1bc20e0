/*
 * Loads the main settings from the ini file into a MainSettings, writes back the lighting-control
 * switch, and deletes the program's data files. Paths are made by plain string joining, so
 * configFolder has to end with a separator. The deletions report nothing to the caller, so one
 * file that cannot be removed does not stop the rest.
 */
#include "main_settings.h"

#include <filesystem>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/ini_file.h"

namespace vt {

MainSettings ReadMainSettings(const std::string& configFolder) {
    IniFile ini;
    ini.Load(configFolder + kMainSettingsFile);
    MainSettings s;
    s.www = ini.ReadString("Setting", "WWW");
    s.language = ini.ReadInteger("Setting", "Language", -1);
    // Asking for the key first keeps two cases apart: an absent key leaves the built-in server,
    // while a key with an empty value replaces it.
    if (ini.HasKey("Setting", "UpdateServer"))
        s.updateServer = QString::fromStdString(ini.ReadString("Setting", "UpdateServer"));
    if (ini.HasKey("Setting", "UpdatePublicKey"))
        s.updatePublicKey = QString::fromStdString(ini.ReadString("Setting", "UpdatePublicKey"));
    s.sdkServer = ini.ReadInteger("Setting", "SdkServer", 0) == 1;
    const int port = ini.ReadInteger("Setting", "SdkServerPort", s.sdkServerPort);
    // A port such as 0 or 70000 is ignored, which leaves the default 6742.
    if (port >= 1 && port <= 65535) s.sdkServerPort = port;
    return s;
}

bool WriteSdkServerSetting(const std::string& configFolder, bool on) {
    const std::filesystem::path file = configFolder + kMainSettingsFile;
    IniFile ini;
    std::error_code ec;
    // Rewriting a file that exists but cannot be read would drop its other settings.
    if (!ini.Load(file) && std::filesystem::exists(file, ec)) return false;
    ini.WriteInteger("Setting", "SdkServer", on ? 1 : 0);
    return ini.Save(file);
}

void DeleteProgramDataFiles(const std::string& configFolder) {
    RemoveLeftoverTemporaries(configFolder);
    for (const char* name : kUserDataFiles) {
        std::error_code ec;
        std::filesystem::remove(configFolder + name, ec);
    }
}

void RemoveFolderIfEmpty(const std::string& folder) {
    std::error_code ec;
    // A missing folder sets ec, so nothing is removed then.
    if (std::filesystem::is_empty(folder, ec) && !ec) std::filesystem::remove(folder, ec);
}

}  // namespace vt
