#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

namespace vt {

namespace {

constexpr std::string_view kTemporarySuffix = ".XXXXXX";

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
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::string tmp = path.string() + std::string(kTemporarySuffix);
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // mkstemp creates 0600; user data files get the usual permissions.
    ok = ::fchmod(fd, 0644) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

void RemoveLeftoverTemporaries(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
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
    const auto current = ReadFileBytes(path, bytes.size());
    if (current && std::equal(current->begin(), current->end(), bytes.begin(), bytes.end()))
        return true;
    return WriteFileAtomic(path, bytes);
}

bool WriteFileAtomicIfChanged(const std::filesystem::path& path, std::string_view text) {
    return WriteFileAtomicIfChanged(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

FileRead ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                       std::vector<std::uint8_t>& out) {
    out.clear();
    // Non-blocking, so that a pipe in place of a file cannot hang the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        const bool missing = error == ENOENT || error == ENOTDIR;
        return {missing ? ReadStatus::Missing : ReadStatus::Unreadable, error};
    }
    FileRead result{ReadStatus::Ok, 0};
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        result.status = ReadStatus::TooLarge;
    } else {
        // Read to the end rather than trusting the size: files under /sys and /proc tell none.
        std::uint8_t buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = {ReadStatus::Unreadable, errno};
                break;
            }
            if (n == 0) break;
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
