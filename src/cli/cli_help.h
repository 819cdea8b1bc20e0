#pragma once
// The tool's help pages, laid out like manual pages: the tool's own and one per command.

#include <string>

namespace vt::cli {

std::string ToolHelp();
// The page of `command` (the tool's page for an unknown one).
std::string CommandHelp(const std::string& command);

}  // namespace vt::cli
