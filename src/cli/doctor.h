#pragma once
// `doctor`: what stands between this desktop and a working setup, one line per check, and for
// each problem the fix in one line.

#include <string>
#include <vector>

namespace vt::cli {

struct Finding {
    enum class Level { Ok, Note, Problem } level = Level::Ok;
    std::string check;
    std::string text;
    std::string fix;  // for a problem
};

// `programFolder` is the tool's folder (where the program and its rule are found).
std::vector<Finding> RunDoctor(const std::string& programFolder);
// The findings as lines; exit status 1 when any is a problem.
int PrintFindings(const std::vector<Finding>& findings);
// The same as one JSON object: {"checks":[{"check","level":"ok|note|problem","text","fix"}]}.
int PrintFindingsJson(const std::vector<Finding>& findings);

}  // namespace vt::cli
