#pragma once
// The profile side both device kinds share: the five profile records of the kind with their files
// in the config folder (read from the run time at each use), the active-profile ini file, the
// bound application paths and the profile operations of the device interface. Unlike the records
// and files beside it, this belongs to the device classes.

#include <algorithm>
#include <filesystem>
#include <string>

#include "device/device.h"
#include "device/device_host.h"
#include "device/device_runtime.h"
#include "device/profiles/profile_set.h"

namespace vt {

template <class Record>
class ProfiledDevice : public Device {
  public:
    // The profile files are the descriptor's ini name and extension.
    ProfiledDevice(const DeviceDescriptor& descriptor,
                   typename profiles::ProfileSet<Record>::DefaultFn defaults)
        : Device(descriptor),
          profiles_(descriptor.profileIniName, descriptor.profileFileExtension, defaults) {
        profiles_.SetFolder(Runtime().configFolder);
        activeProfile = homeProfile = currentProfile = profiles_.ReadActiveProfile();
        activeProfileUnsettled_ = profiles_.ActiveProfileReplaced();
    }

    Record& Profile(int index) { return profiles_[std::clamp(index, 0, kProfileCount - 1)]; }
    Record& CurrentRecord() { return Profile(currentProfile); }

    // One profile, or all five for a negative index; nothing above 4. Missing or damaged files
    // get the defaults, written at once. The kind then takes what it needs of the active profile.
    void LoadProfiles(int index) {
        if (index >= kProfileCount) return;
        profiles_.SetFolder(Runtime().configFolder);
        profiles_.Load(index);
        SyncBoundApps();
        TakeActiveProfile();
    }
    // Writes the files of one profile, or all five for a negative index, whose bytes changed.
    void SaveProfiles(int index) {
        if (index >= kProfileCount) return;
        profiles_.SetFolder(Runtime().configFolder);
        profiles_.Save(index);
        SyncBoundApps();
    }
    // Starts SaveProfiles on a worker thread while the device is written; SaveProfiles with the
    // same index afterwards waits for it and writes what changed in the meantime.
    void SaveProfilesInBackground(int index) {
        if (index >= kProfileCount) return;
        profiles_.SetFolder(Runtime().configFolder);
        profiles_.SaveInBackground(index);
    }
    void DefaultProfile(int index) { profiles_.Default(index); }
    // The active profile as last saved; the record in use where its file cannot be read.
    Record SavedActiveProfile() {
        profiles_.SetFolder(Runtime().configFolder);
        return profiles_.ReadSaved(activeProfile).value_or(Profile(activeProfile));
    }
    // The file of a profile; the bare config folder for an index outside 0..4.
    std::string ProfilePath(int index) {
        profiles_.SetFolder(Runtime().configFolder);
        return profiles_.ProfilePath(index);
    }
    // The active profile becomes `index` (negative: the current one) and goes to the ini file.
    void SaveActiveProfile(int index) {
        if (index < 0) index = currentProfile;
        if (index < 0 || index >= kProfileCount) return;
        activeProfile = index;
        SettleActiveProfile();
        profiles_.SetFolder(Runtime().configFolder);
        profiles_.WriteActiveProfile(index);
    }
    // The device's copies of the profiles' bound application paths.
    void SyncBoundApps() {
        for (int i = 0; i < kProfileCount; ++i) {
            BoundAppPath& path = boundApps[static_cast<std::size_t>(i)];
            path.back() = 0;
            if (path != Profile(i).boundApp) path = Profile(i).boundApp;
        }
    }

    void* GetProfile(int profile, BoundAppPath** outPath) override {
        if (profile < 0) profile = currentProfile;
        if (profile >= kProfileCount) {
            if (outPath) *outPath = nullptr;
            return nullptr;
        }
        Record& record = Profile(profile);
        if (outPath) *outPath = &record.boundApp;
        return &record;
    }
    void DropEdits() override { LoadProfiles(-1); }
    bool AcceptsProfileFileName(const std::string& path) override {
        profiles_.SetFolder(Runtime().configFolder);
        return profiles_.AcceptsFileName(path);
    }
    bool TransferProfileFile(bool import, int profile, const QString& path) override {
        if (profile < 0) profile = currentProfile;
        if (profile >= kProfileCount) return false;
        const std::filesystem::path file = path.toStdString();
        if (!import) return profiles_.Export(profile, file);
        if (!profiles_.Import(profile, file)) return false;
        SyncBoundApps();
        RefreshPage();
        return true;
    }
    void DeleteDataFiles() override {
        if (Runtime().configFolder.empty()) return;
        profiles_.SetFolder(Runtime().configFolder);
        profiles_.DeleteFiles();
    }

  protected:
    // After a load: the kind's working state takes what it keeps of the active profile.
    virtual void TakeActiveProfile() = 0;

    // Whether the device's settings may go into the active profile. Not while the active index
    // stands in for an ini value that could not be used and that profile's file, read intact,
    // holds other settings (`differs`): the device's memory then is likely another profile's,
    // and the stored file is the user's data, so the device is to get the profile instead.
    bool MayAdoptIntoActive(bool differs) const {
        return !activeProfileUnsettled_ || !differs || !profiles_.ReadIntact(activeProfile);
    }
    // The device holds the active profile now (adopted, written, or chosen by the user).
    void SettleActiveProfile() { activeProfileUnsettled_ = false; }
    // Whether writing a profile file failed since the last call (ProfileFiles::TakeSaveFailure).
    bool TakeSaveFailure() { return profiles_.TakeSaveFailure(); }
    // Commit's steps for both kinds: `write` writes the device and saves the files, true when
    // the device acknowledged it.
    template <class Write>
    CommitResult CommitWith(bool remember, Write write) {
        if (remember) homeProfile = currentProfile;
        TakeSaveFailure();  // what an earlier save left is not this Apply's
        const bool written = write();
        return {written || IsVirtual(), !TakeSaveFailure()};
    }

    profiles::ProfileSet<Record> profiles_;

  private:
    bool activeProfileUnsettled_ = false;
};

}  // namespace vt
