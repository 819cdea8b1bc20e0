/*
 * Replaces whole files through a temporary file beside the target, and reads whole files up to a
 * size limit. A write goes through CreateTemporary, WriteAll, the copying of permissions, the
 * flush and the rename; after a failure the temporary is unlinked. The IfChanged forms first read
 * the target and skip a write that would change nothing. SameFile goes by device and inode, and
 * falls back on the folder and name.
 */
#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace vt {

namespace {

// The code uses just the length, 7: a dot and six characters that CreateTemporary picks at random.
constexpr std::string_view kTemporarySuffix = ".XXXXXX";

// What stands before the suffix must have an extension of its own. So "a.txt.a1B2c3" matches, but
// "notes.backup" does not, although "backup" is six letters, because "notes" has no dot.
bool IsLeftoverTemporary(std::string_view name) {
    const std::size_t n = kTemporarySuffix.size();
    if (name.size() <= n || name[name.size() - n] != '.') return false;
    const std::string_view suffix = name.substr(name.size() - n + 1);
    const bool random = std::all_of(suffix.begin(), suffix.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    const std::string_view target = name.substr(0, name.size() - n);
    const std::size_t dot = target.rfind('.');
    return random && dot != std::string_view::npos && dot > 0 && dot + 1 < target.size();
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take fewer bytes than asked, so the loop carries on from where it stopped.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Creates a new file named `path` followed by the temporary suffix, its random part filled in,
// for writing only. Opened with 0666, so that the umask (and a folder's default ACL) decides
// the mode, as for any new file; -1 when no name could be created.
int CreateTemporary(const std::filesystem::path& path, std::string& name) {
    static constexpr std::string_view kLetters =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // One generator per thread, so that parallel writers need no lock.
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = path.string() + '.';
        for (std::size_t i = 1; i < kTemporarySuffix.size(); ++i) name += kLetters[pick(random)];
        // O_EXCL makes an existing name fail with EEXIST instead of opening that file. That error
        // alone leads to another try; any other ends the search at once.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::string tmp;
    const int fd = CreateTemporary(path, tmp);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    // A file written over keeps its permissions (a private file stays private).
    struct stat old {};
    // Done before the rename, so the new file never stands under the target's name with a wider
    // mode. A missing target skips the step.
    if (ok && ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ok = ::fchmod(fd, old.st_mode & 0777) == 0;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // The close stands before "&& ok" so that the descriptor is closed after an earlier failure
    // too.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

void RemoveLeftoverTemporaries(const std::filesystem::path& folder) {
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        // is_regular_file follows links, so links need their own test to be left alone.
        if (entry.is_regular_file(ignored) && !entry.is_symlink(ignored) &&
            IsLeftoverTemporary(entry.path().filename().string()))
            std::filesystem::remove(entry.path(), ignored);
    }
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text) {
    return WriteFileAtomic(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool WriteFileAtomicIfChanged(const std::filesystem::path& path,
                              std::span<const std::uint8_t> bytes) {
    // The new size is the read limit, so a longer file is not read whole before it is replaced.
    const auto current = ReadFileBytes(path, bytes.size());
    if (current && std::equal(current->begin(), current->end(), bytes.begin(), bytes.end()))
        return true;
    return WriteFileAtomic(path, bytes);
}

bool WriteFileAtomicIfChanged(const std::filesystem::path& path, std::string_view text) {
    return WriteFileAtomicIfChanged(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

namespace {

bool SameInode(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::filesystem::path Folder(const std::filesystem::path& path) {
    // A bare "a.txt" has an empty parent, which stat cannot look up; "." names the same folder.
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (SameInode(a, b)) return true;
    const std::filesystem::path name = a.filename();
    // Covers files that do not exist yet: "x/a.txt" and "x/./a.txt" match by name and by the inode
    // of their folder.
    return !name.empty() && name != "." && name != ".." && name == b.filename() &&
           SameInode(Folder(a), Folder(b));
}

FileRead ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                       std::vector<std::uint8_t>& out) {
    out.clear();
    // Non-blocking, so that a pipe in place of a file cannot hang the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        // ENOTDIR means that a part of the path is no folder, so the file cannot exist either.
        const bool missing = error == ENOENT || error == ENOTDIR;
        return {missing ? ReadStatus::Missing : ReadStatus::Unreadable, error};
    }
    FileRead result{ReadStatus::Ok, 0};
    struct stat info {};
    // Refuses an oversized regular file before reading any of it; the loop below checks again, for
    // files that grow or report no size.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        result.status = ReadStatus::TooLarge;
    } else {
        // Read to the end rather than trusting the size: files under /sys and /proc tell none.
        std::uint8_t buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            // On Linux a folder opens for reading but fails here, and so counts as Unreadable.
            if (n < 0) {
                result = {ReadStatus::Unreadable, errno};
                break;
            }
            if (n == 0) break;
            // Tested before the append, so `out` never exceeds maxBytes; a file of exactly that
            // size is accepted.
            if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
                result.status = ReadStatus::TooLarge;
                break;
            }
            out.insert(out.end(), buffer, buffer + n);
        }
    }
    ::close(fd);
    if (result.status != ReadStatus::Ok) out.clear();
    return result;
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                       std::uintmax_t maxBytes) {
    std::vector<std::uint8_t> data;
    if (ReadWholeFile(path, maxBytes, data).status != ReadStatus::Ok) return std::nullopt;
    return data;
}

}  // namespace vt
