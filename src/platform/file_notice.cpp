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

}  // namespace

void ReportUnreadableFile(const std::filesystem::path& path, int error) {
    std::function<void(const std::string&)> sink;
    {
        Notices& state = State();
        const std::lock_guard lock(state.mutex);
        if (!state.reported.insert(path).second) return;
        sink = state.sink;
    }
    const std::string text = "Cannot read " + path.string() + " (" + std::strerror(error) +
                             "). The file is left as it is; the defaults are used instead until "
                             "the program starts again.";
    if (sink)
        sink(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

void SetFileNoticeSink(std::function<void(const std::string&)> sink) {
    Notices& state = State();
    const std::lock_guard lock(state.mutex);
    state.sink = std::move(sink);
}

}  // namespace vt
