#pragma once
// Problems with the files the program reads that it works around without stopping. A file that
// exists but cannot be read is left as it is and the defaults stand in for it for this run; the
// user is told once per file, as for a damaged file the program uses what it can of. Until the
// application installs its own way of telling, the text goes to standard error.

#include <filesystem>
#include <functional>
#include <string>

namespace vt {

// Reports `path` (errno `error`) the first time in this run; later calls for it do nothing.
void ReportUnreadableFile(const std::filesystem::path& path, int error);

// Reports that `path` was read and found damaged (`what` says how; the program goes on without
// the damaged part), the first time in this run.
void ReportDamagedFile(const std::filesystem::path& path, const std::string& what);

// Where the reports go; an empty function returns to standard error.
void SetFileNoticeSink(std::function<void(const std::string&)> sink);

}  // namespace vt
