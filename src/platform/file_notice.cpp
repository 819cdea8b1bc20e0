/*
 * Both report functions build a text and pass it to ReportOnce, which remembers the path and sends
 * the text to the installed sink or to standard error. They share one set of paths, so a file
 * reported as unreadable is not reported as damaged later. One mutex guards that set and the sink.
 */
#include "file_notice.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace vt {
namespace {

struct Notices {
    std::mutex mutex;
    std::set<std::filesystem::path> reported;
    std::function<void(const std::string&)> sink;
};

Notices& State() {
    static Notices notices;
    return notices;
}

// Tells `text` about `path` unless something was told about it already in this run.
void ReportOnce(const std::filesystem::path& path, const std::string& text) {
    std::function<void(const std::string&)> sink;
    {
        Notices& state = State();
        const std::lock_guard lock(state.mutex);
        // Paths compare as spelled: "a/b" and "a/./b" count as two files.
        if (!state.reported.insert(path).second) return;
        // Copied under the lock but called after it is released, so a sink that reports another
        // file or replaces the sink does not deadlock.
        sink = state.sink;
    }
    if (sink)
        sink(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace

void ReportUnreadableFile(const std::filesystem::path& path, int error) {
    ReportOnce(path, "Cannot read " + path.string() + " (" + std::strerror(error) +
                         "). The file is left as it is; the defaults are used instead until "
                         "the program starts again.");
}

void ReportDamagedFile(const std::filesystem::path& path, const std::string& what) {
    ReportOnce(path, "The file " + path.string() + " is damaged: " + what + ".");
}

void SetFileNoticeSink(std::function<void(const std::string&)> sink) {
    Notices& state = State();
    const std::lock_guard lock(state.mutex);
    state.sink = std::move(sink);
}

}  // namespace vt
