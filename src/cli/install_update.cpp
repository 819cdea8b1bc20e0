// vt-install-update INSTALLER: starts a downloaded installer of this program with the rights the
// helper was started with (root, through pkexec), and only one the vendor signed for its name.
// The installer and its signature (INSTALLER.minisig) are read once; the installer is copied
// into a new folder that only this process's user can write, checked there against the key in
// the program's installed data (the helper's own data folder, never a user's settings), run
// from there with the installer switches and waited for; the folder is then removed. The exit
// status is the installer's, or 1 when nothing was started (2: usage).

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/program_folders.h"
#include "update/install_helper.h"
#include "update/listing.h"
#include "update/minisign.h"
#include "update/update_names.h"

namespace {

namespace fs = std::filesystem;
using vt::update::SignatureVerdict;

int Fail(const std::string& message) {
    std::fprintf(stderr, "vt-install-update: %s\n", message.c_str());
    return 1;
}

std::string_view Text(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The key among the data of the program this helper belongs to.
std::optional<vt::update::MinisignKey> InstalledKey() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    const auto folders = vt::ResolveProgramFolders(self.parent_path(), fs::path());
    const auto text =
        vt::ReadFileBytes(fs::path(folders.data) / vt::update::kInstalledKeyFile, 4096);
    if (!text) return std::nullopt;
    return vt::update::ParseMinisignKey(Text(*text));
}

// Writes bytes to a new file in folder, executable by its owner only.
bool WriteNew(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && done == bytes.size();
}

int RunAndWait(const fs::path& program) {
    std::vector<std::string> words = {program.string()};
    for (const char* s : vt::update::kInstallerSwitches) words.emplace_back(s);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return Fail("cannot start the installer");
    if (child == 0) {
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return Fail("lost the installer");
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vt-install-update INSTALLER\n");
        return 2;
    }
    const fs::path source = argv[1];
    const std::string name = source.filename().string();
    if (!vt::update::IsPlainFileName(name) ||
        (!vt::update::ScanInstallerName(name, false) && !vt::update::ScanInstallerName(name, true)))
        return Fail(name + ": not an installer of this program");
    const auto key = InstalledKey();
    if (!key) return Fail("the program's update key is missing");
    const auto bytes = vt::ReadFileBytes(source, vt::update::kMaxDownloadBytes);
    const auto signature =
        vt::ReadFileBytes(source.string() + ".minisig", vt::update::kMaxSignatureBytes);
    if (!bytes || !signature) return Fail(name + ": cannot read it and its signature");

    std::string pattern = (fs::temp_directory_path() / "vt-install-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return Fail("cannot make a private folder");
    const fs::path folder = pattern;
    const fs::path staged = folder / name;
    int result = 1;
    // Checked where only this user can write: what runs is what was checked.
    const auto copy =
        WriteNew(staged, *bytes) ? vt::ReadFileBytes(staged, bytes->size()) : std::nullopt;
    if (!copy) {
        result = Fail("cannot copy the installer");
    } else if (vt::update::VerifyMinisignFile(*copy, Text(*signature), *key, name) !=
               SignatureVerdict::kValid) {
        result = Fail(name + ": not signed by the vendor for this name");
    } else {
        result = RunAndWait(staged);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return result;
}
