#pragma once
// config/Config_Main.ini: section "Setting" with WWW (support address, read only), Language, and
// the online update's server (UpdateServer; empty turns the check off) and signing key
// (UpdatePublicKey, minisign's base64 line), both read only and defaulted when absent; the
// lighting-control server (SdkServer 1: on at start; SdkServerPort, 6742 by default).

#include <string>

#include "update/update_settings.h"

namespace vt {

struct MainSettings {
    std::string www;
    int language = -1;
    QString updateServer = QString::fromLatin1(kDefaultUpdateServer);
    QString updatePublicKey = QString::fromLatin1(kDefaultUpdateKey);
    bool sdkServer = false;
    int sdkServerPort = 6742;
};

inline constexpr const char* kMainSettingsFile = "Config_Main.ini";

MainSettings ReadMainSettings(const std::string& configFolder);
// Keeps whether the lighting-control server starts with the program; false when the file could
// not be written (or exists and could not be read: it is then left as it is).
bool WriteSdkServerSetting(const std::string& configFolder, bool on);

// Files of the program itself that DeleteUserData removes (device kinds remove their own).
inline constexpr const char* kUserDataFiles[] = {"Config_Main.ini", "lightSyncData.bin",
                                                 "customDefineColor.txt", "macro.ryn"};

// Deletes the program's user data files and the temporary files interrupted writes left, skipping
// any that cannot be deleted; `deviceFiles` runs between the files and the removal of the config
// folder, which happens only when empty.
template <typename DeviceFiles>
void DeleteUserData(const std::string& configFolder, DeviceFiles&& deviceFiles);
void DeleteProgramDataFiles(const std::string& configFolder);
void RemoveFolderIfEmpty(const std::string& folder);

template <typename DeviceFiles>
void DeleteUserData(const std::string& configFolder, DeviceFiles&& deviceFiles) {
    DeleteProgramDataFiles(configFolder);
    deviceFiles();
    RemoveFolderIfEmpty(configFolder);
}

}  // namespace vt
