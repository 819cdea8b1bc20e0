/*
 * Finds one file's section in the notes and then one language's block inside it, in a single
 * forward pass over the lines. ReleaseNotes repeats the search for English when the first result
 * is empty.
 */
#include "update/release_notes.h"

namespace vt::update {

namespace {

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

bool StartsWith(std::string_view line, char c) {
    return !line.empty() && line.front() == c;
}

}  // namespace

std::string ReleaseNotesBlock(const std::vector<std::string>& lines, std::string_view fileName,
                              std::string_view language) {
    const std::string section = "[" + std::string(fileName) + "]";
    const std::string tag = "<" + std::string(language) + ">";
    std::size_t i = 0;
    while (i < lines.size() &&
           !(StartsWith(lines[i], '[') && lines[i].find(section) != std::string::npos))
        ++i;
    // Steps past the section line. When no section was found, i already equals lines.size(), so
    // the loop does not run and the result is empty.
    for (++i; i < lines.size() && !StartsWith(lines[i], '['); ++i) {
        if (lines[i].find(tag) == std::string::npos) continue;
        std::vector<std::string_view> text;
        for (++i; i < lines.size() && !StartsWith(lines[i], '[') && !StartsWith(lines[i], '<'); ++i)
            text.push_back(lines[i]);
        while (!text.empty() && IsBlank(text.back())) text.pop_back();
        // For the lines blank, x, blank, y, blank, the last is already removed and first becomes
        // 1; the result is x, an empty line and y.
        std::size_t first = 0;
        while (first < text.size() && IsBlank(text[first])) ++first;
        std::string out;
        for (std::size_t k = first; k < text.size(); ++k) {
            if (k > first) out += '\n';
            if (!IsBlank(text[k])) out += text[k];
        }
        return out;
    }
    return {};
}

std::string ReleaseNotes(const std::vector<std::string>& lines, std::string_view fileName,
                         std::string_view language) {
    std::string text = ReleaseNotesBlock(lines, fileName, language);
    return text.empty() ? ReleaseNotesBlock(lines, fileName, "EN") : text;
}

}  // namespace vt::update
