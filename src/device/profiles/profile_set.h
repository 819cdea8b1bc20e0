#pragma once
// The five profiles of one device kind with their files in the config folder: the kind's ini
// file with the active profile, and one binary file per profile ("Default1" .. "Default5" with
// the kind's extension). Loading replaces a missing or damaged file by the defaults at once; a
// file that exists but cannot be read is not damaged: it is reported, left as it is and not
// written for the rest of the run, the defaults standing in for it. Every file is written whole,
// and only when its bytes change. A save may run on a worker thread
// while the device is written; every other use of the files waits for it first.

#include <array>
#include <filesystem>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "device/profiles/profile_records.h"
#include "platform/atomic_file.h"

namespace vt {
class IniFile;
}

namespace vt::profiles {

// The kind-independent part: names, the ini file, paths.
class ProfileFiles {
  public:
    ProfileFiles(std::string iniName, std::string extension)
        : iniName_(std::move(iniName)), extension_(std::move(extension)) {}

    void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path IniPath() const { return folder_ / iniName_; }
    // The file of profile `index`; the bare config folder for an index outside 0..4.
    std::string ProfilePath(int index) const;
    // False when `path` is one of the five profile files, by any name (SameFile).
    bool AcceptsFileName(const std::string& path) const;

    // The active profile as the ini file gives it: 0 without the file; an absent or empty value
    // is written back as 0; a value that is not a number in 0..4 counts as 0.
    int ReadActiveProfile();
    // The last ReadActiveProfile stood in for a value the ini file has but could not give
    // (unreadable, damaged, empty or out of range); a missing file is not a replaced value.
    bool ActiveProfileReplaced() const { return activeProfileReplaced_; }
    bool WriteActiveProfile(int index);
    // The last load of profile `index` took its record from its file, whole and valid.
    bool ReadIntact(int index) const { return intact_[static_cast<std::size_t>(index)]; }
    // Removes the ini file and the five profile files; files that cannot go stay.
    void DeleteFiles();
    // Whether a write of a file failed (in the background too) since the last call. Files kept
    // from being written because they could not be read do not count.
    bool TakeSaveFailure();

  protected:
    // Reads the file of profile `index` (at most `maxBytes`); nullopt when it is missing, damaged
    // or unreadable. An unreadable file is reported and kept from being written.
    std::optional<std::vector<std::uint8_t>> ReadProfileFile(int index, std::size_t maxBytes);
    // False for a file that could not be read in this run.
    bool MayWrite(int index) const { return !unreadable_[static_cast<std::size_t>(index)]; }
    void SetReadIntact(int index, bool intact) {
        intact_[static_cast<std::size_t>(index)] = intact;
    }
    using FileBytes = std::pair<std::string, std::vector<std::uint8_t>>;
    // Writes the files whose bytes changed on a worker thread.
    void WriteInBackground(std::vector<FileBytes> files);
    // Waits until a background write has ended.
    void WaitForWrites();
    // Writes `bytes` to `path` unless it holds them already; a failure is kept for
    // TakeSaveFailure.
    void WriteIfChanged(const std::string& path, std::span<const std::uint8_t> bytes);

  private:
    // Loads the ini file; an unreadable one is reported.
    ReadStatus LoadIni(IniFile& ini) const;

    std::future<bool> pending_;
    bool saveFailed_ = false;
    std::array<bool, kProfileCount> unreadable_{};
    std::array<bool, kProfileCount> intact_{};
    bool activeProfileReplaced_ = false;
    std::string iniName_;
    std::string extension_;
    std::filesystem::path folder_;
};

template <class Profile>
class ProfileSet : public ProfileFiles {
  public:
    using DefaultFn = Profile (*)(int);
    ProfileSet(std::string iniName, std::string extension, DefaultFn defaults)
        : ProfileFiles(std::move(iniName), std::move(extension)), defaults_(defaults) {
        for (int i = 0; i < kProfileCount; ++i) profiles_[i] = defaults_(i);
    }

    Profile& operator[](int index) { return profiles_[static_cast<std::size_t>(index)]; }
    const Profile& operator[](int index) const {
        return profiles_[static_cast<std::size_t>(index)];
    }

    // One profile, or all five for a negative index; nothing above 4. Without a config folder
    // nothing is read or written: the profiles are the defaults. The first load takes all five:
    // until then the records hold defaults, which a save of all five (after any Apply) would
    // write over the user's files.
    void Load(int index) {
        WaitForWrites();
        if (!loaded_ && index < kProfileCount) index = -1;
        loaded_ = !Folder().empty();
        ForEach(index, [this](int i) {
            const auto bytes =
                Folder().empty() ? std::nullopt : ReadProfileFile(i, Profile::kSize + 1);
            const auto decoded = bytes ? DecodeProfile<Profile>(*bytes) : std::nullopt;
            SetReadIntact(i, decoded.has_value());
            if (decoded) {
                profiles_[i] = *decoded;
                ResolveReadProfile(profiles_[i]);
            } else {
                profiles_[i] = defaults_(i);
                Save(i);
            }
        });
    }
    // The record as the file of profile `index` holds it, leaving the records as they are;
    // nullopt without a config folder or when the file is missing, damaged or unreadable.
    std::optional<Profile> ReadSaved(int index) {
        if (index < 0 || index >= kProfileCount || Folder().empty()) return std::nullopt;
        WaitForWrites();
        const auto bytes = ReadProfileFile(index, Profile::kSize + 1);
        auto decoded = bytes ? DecodeProfile<Profile>(*bytes) : std::nullopt;
        if (decoded) ResolveReadProfile(*decoded);
        return decoded;
    }
    // A file that already holds the record's bytes is left as it is.
    void Save(int index) {
        WaitForWrites();
        if (Folder().empty()) return;
        ForEach(index, [this](int i) {
            if (!MayWrite(i)) return;
            std::error_code error;
            std::filesystem::create_directories(Folder(), error);
            WriteIfChanged(ProfilePath(i), EncodeProfile(profiles_[i]));
        });
    }
    // Save on a worker thread, from the records as they are now (their checksums recomputed
    // here, also without a config folder). A later Save waits for it and writes what changed in
    // the meantime.
    void SaveInBackground(int index) {
        WaitForWrites();
        std::vector<FileBytes> files;
        ForEach(index, [&](int i) {
            if (MayWrite(i)) files.emplace_back(ProfilePath(i), EncodeProfile(profiles_[i]));
        });
        if (!Folder().empty()) WriteInBackground(std::move(files));
    }
    void Default(int index) {
        ForEach(index, [this](int i) { profiles_[i] = defaults_(i); });
    }
    bool Export(int index, const std::filesystem::path& path) {
        if (index < 0 || index >= kProfileCount) return false;
        WaitForWrites();
        return WriteFileAtomic(path, EncodeProfile(profiles_[index]));
    }
    // Takes a whole, valid file of this kind over the profile; false (profile unchanged) else.
    bool Import(int index, const std::filesystem::path& path) {
        if (index < 0 || index >= kProfileCount) return false;
        WaitForWrites();
        const auto bytes = ReadFileBytes(path, Profile::kSize + 1);
        const auto decoded = bytes ? DecodeProfile<Profile>(*bytes) : std::nullopt;
        if (!decoded) return false;
        profiles_[index] = *decoded;
        ResolveReadProfile(profiles_[index]);
        return true;
    }

  private:
    template <class Fn>
    void ForEach(int index, Fn fn) {
        if (index >= kProfileCount) return;
        for (int i = index < 0 ? 0 : index; i < (index < 0 ? kProfileCount : index + 1); ++i) fn(i);
    }

    DefaultFn defaults_;
    std::array<Profile, kProfileCount> profiles_{};
    bool loaded_ = false;
};

}  // namespace vt::profiles
