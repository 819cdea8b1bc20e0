#pragma once
// A program run to its end from a test: its status and what it wrote.

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <string>

namespace vt::test {

struct ProcessResult {
    int status = -1;  // -1: it crashed or did not end within the bound
    std::string out;
    std::string err;
};

// Runs `program` with `args` in `folder`, its input closed, and waits for its end (a minute at
// most, then it is killed). `childSetUp` runs in the child before it starts (limits, signals).
ProcessResult RunProcess(const QString& program, const QStringList& args,
                         const std::filesystem::path& folder,
                         const std::function<void()>& childSetUp = {});

}  // namespace vt::test
