/*
 * Makes display strings from a version number or a menu text, keeping no state between calls.
 */
#include "platform/display_text.h"

namespace vt {

std::string VersionText(std::uint16_t version) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    if (version >= 0x1000) text += kDigits[(version >> 12) & 0xF];
    // Written even when 0, so 0x0005 gives "0.05".
    text += kDigits[(version >> 8) & 0xF];
    text += '.';
    text += kDigits[(version >> 4) & 0xF];
    text += kDigits[version & 0xF];
    return text;
}

std::string MenuCaption(std::string_view text) {
    if (text == "-") return "-&";
    std::string caption;
    caption.reserve(text.size());
    for (char c : text) {
        caption += c;
        // "A&B" becomes "A&&B".
        if (c == '&') caption += '&';
    }
    return caption;
}

}  // namespace vt
