#pragma once
// The platform's key names on Linux: the legend of a key in the XKB keyboard layout. Only keys
// whose legend is a printable character are named (so a French layout names the key in row 16
// "A"); every other key keeps the name of the key table.

#include <memory>
#include <string>

struct xkb_context;
struct xkb_keymap;

namespace vt {

struct XkbLayoutNames {
    // Empty fields take xkbcommon's defaults, which honour XKB_DEFAULT_RULES, _MODEL, _LAYOUT,
    // _VARIANT and _OPTIONS.
    std::string rules, model, layout, variant, options;
};

class XkbKeyNames {
  public:
    // Compiles the keymap; null when xkbcommon cannot. `group` selects one of several layouts.
    static std::unique_ptr<XkbKeyNames> Create(const XkbLayoutNames& names = {},
                                               unsigned group = 0);
    // The layout of the session: XKB_DEFAULT_LAYOUT when set, else the X server's layout and
    // active group, else xkbcommon's defaults.
    static std::unique_ptr<XkbKeyNames> ForSession();

    ~XkbKeyNames();
    XkbKeyNames(const XkbKeyNames&) = delete;
    XkbKeyNames& operator=(const XkbKeyNames&) = delete;

    // The upper-case legend of the key (UTF-8), "" when it is not a printable character.
    std::string KeyName(int scanCode, bool extended) const;

  private:
    XkbKeyNames(xkb_context* context, xkb_keymap* keymap, unsigned group);

    xkb_context* context_;
    xkb_keymap* keymap_;
    unsigned group_;
};

// Makes the key table use the session's layout for its names; false (the table's names stay)
// when no keymap can be compiled.
bool InstallSessionKeyNames();

}  // namespace vt
