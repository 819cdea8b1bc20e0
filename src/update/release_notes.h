#pragma once
// The release notes file "VersionList.txt": sections "[file name]", inside each a block per
// language that starts at the first line containing "<CODE>" and runs to the next line starting
// with "[" or "<". Lines are UTF-8 here; the caller decodes the file.

#include <string>
#include <string_view>
#include <vector>

namespace vt::update {

// The text of `language` in the section of `fileName`: the block's lines joined with line
// breaks, blank lines at either end dropped; empty when there is none.
std::string ReleaseNotesBlock(const std::vector<std::string>& lines, std::string_view fileName,
                              std::string_view language);

// The block for `language`, or the English one when that is empty.
std::string ReleaseNotes(const std::vector<std::string>& lines, std::string_view fileName,
                         std::string_view language);

}  // namespace vt::update
