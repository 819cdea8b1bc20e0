/*
 * Converts between version numbers and the text that carries them. ParseVersion is the strict
 * reader, and ScanInstallerName leans on it after cutting off the fixed parts that InstallerName
 * puts around the numbers. IsNewer orders the results.
 */
#include "update/update_names.h"

#include <cstdio>

namespace vt::update {

namespace {

constexpr std::string_view kProduct = "VarkossTallyhall ";
constexpr std::string_view kDemo = "DEMO ";
// Tested after each digit, so the running value stays below 10,000,000 and cannot overflow an int.
constexpr int kMaxComponent = 999999;

}  // namespace

std::optional<Version> ParseVersion(std::string_view text) {
    Version v{};
    std::size_t pos = 0;
    for (std::size_t k = 0; k < v.size(); ++k) {
        if (k > 0) {
            if (pos >= text.size() || text[pos] != '.') return std::nullopt;
            ++pos;
        }
        const std::size_t start = pos;
        int value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            value = value * 10 + (text[pos] - '0');
            if (value > kMaxComponent) return std::nullopt;
            ++pos;
        }
        if (pos == start) return std::nullopt;
        v[k] = value;
    }
    if (pos != text.size()) return std::nullopt;
    return v;
}

std::string InstallerName(const Version& v, bool demo) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%d.%d.%d.%d", v[0], v[1], v[2], v[3]);
    return std::string(kProduct) + (demo ? std::string(kDemo) : std::string()) + numbers +
           std::string(kInstallerSuffix);
}

std::optional<Version> ScanInstallerName(std::string_view name, bool demo) {
    std::string prefix(kProduct);
    if (demo) prefix += kDemo;
    // The strict length test leaves at least one character for the version. It also stops prefix
    // and suffix from sharing the space in "VarkossTallyhall Setup.exe", where the subtraction
    // below would wrap.
    if (name.size() <= prefix.size() + kInstallerSuffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(kInstallerSuffix))
        return std::nullopt;
    return ParseVersion(
        name.substr(prefix.size(), name.size() - prefix.size() - kInstallerSuffix.size()));
}

bool IsNewer(const Version& a, const Version& b) {
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k]) return a[k] > b[k];
    return false;
}

std::string FirmwareVersionText(int version) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", version < 0 ? 0 : version);
    std::string text = digits;
    // Padding to three digits leaves one before the point: 5 becomes "005" and then "0.05".
    // Negative versions show as "0.00".
    if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
    text.insert(text.size() - 2, ".");
    return text;
}

}  // namespace vt::update
