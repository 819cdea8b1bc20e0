/*
 * Names keys after the characters that the session's keyboard layout puts on them.
 * InstallSessionKeyNames builds one XkbKeyNames and hands the key table a callback that owns it. A
 * lookup then goes from scan code to input key code, XKB key code, keysym and finally UTF-8 text.
 * The X connection is open only while the layout's names and active group are read; lookups need
 * nothing but the compiled keymap.
 */
#include "platform/system/xkb_key_names.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/key_names.h"
#include "platform/system/scan_codes.h"

namespace vt {

namespace {

// XKB key codes are the input key codes plus this.
constexpr int kXkbKeycodeOffset = 8;

// xkbcommon puts its default in place of a null name, so an empty field has to become null. The
// pointer belongs to `s`, which must outlive its use.
const char* OrNull(const std::string& s) {
    return s.empty() ? nullptr : s.c_str();
}

struct SessionLayout {
    XkbLayoutNames names;
    unsigned group = 0;
};

// The rules, model, layout, variant and options the X server was set up with (the root
// window's _XKB_RULES_NAMES), with the active group.
std::optional<SessionLayout> XServerLayout() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    std::optional<SessionLayout> result;
    // With True the atom is looked up but not created; None means that nobody has defined it, so
    // there is no property to read.
    const Atom property = XInternAtom(display, "_XKB_RULES_NAMES", True);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (property != None &&
        XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1024, False, XA_STRING,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 8) {
        // Five strings, each ending in a zero byte.
        SessionLayout layout;
        std::string* fields[] = {&layout.names.rules, &layout.names.model, &layout.names.layout,
                                 &layout.names.variant, &layout.names.options};
        // A zero byte moves on to the next field, so an empty string still takes its place:
        // "evdev\0pc105\0fr\0\0\0" gives rules evdev, model pc105, layout fr, and an empty variant
        // and options. Bytes after the fifth string are ignored.
        std::size_t field = 0;
        for (unsigned long i = 0; i < count && field < std::size(fields); ++i) {
            if (data[i] == 0)
                ++field;
            else
                *fields[field] += static_cast<char>(data[i]);
        }
        XkbStateRec state;
        if (XkbGetState(display, XkbUseCoreKbd, &state) == Success) layout.group = state.group;
        result = std::move(layout);
    }
    // Xlib allocated the data, so it is freed here even when its type or format was not accepted.
    if (data) XFree(data);
    XCloseDisplay(display);
    return result;
}

}  // namespace

XkbKeyNames::XkbKeyNames(xkb_context* context, xkb_keymap* keymap, unsigned group)
    : context_(context), keymap_(keymap), group_(group) {}

XkbKeyNames::~XkbKeyNames() {
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

std::unique_ptr<XkbKeyNames> XkbKeyNames::Create(const XkbLayoutNames& names, unsigned group) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context) return nullptr;
    const xkb_rule_names rules{OrNull(names.rules), OrNull(names.model), OrNull(names.layout),
                               OrNull(names.variant), OrNull(names.options)};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    // Groups count from 0: in a keymap with two layouts, group 2 does not exist and becomes 0.
    if (group >= xkb_keymap_num_layouts(keymap)) group = 0;
    return std::unique_ptr<XkbKeyNames>(new XkbKeyNames(context, keymap, group));
}

std::unique_ptr<XkbKeyNames> XkbKeyNames::ForSession() {
    const char* layout = std::getenv("XKB_DEFAULT_LAYOUT");
    if (!layout || !*layout) {
        if (auto session = XServerLayout()) {
            // Names that do not compile here are not fatal: control falls through to the defaults
            // below.
            if (auto names = Create(session->names, session->group)) return names;
        }
    }
    return Create();
}

std::string XkbKeyNames::KeyName(int scanCode, bool extended) const {
    const int evdev = EvdevFromScanCode(scanCode, extended);
    if (evdev == 0) return {};
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(
        keymap_, static_cast<xkb_keycode_t>(evdev + kXkbKeycodeOffset), group_, 0, &syms);
    // A key without a symbol, or with several at this level, has no single legend.
    if (count != 1) return {};
    // Keypad keys keep the table's names ("NPAD *"), which say where the key is.
    if (syms[0] >= XKB_KEY_KP_Space && syms[0] <= XKB_KEY_KP_9) return {};
    const xkb_keysym_t upper = xkb_keysym_to_upper(syms[0]);
    const std::uint32_t ch = xkb_keysym_to_utf32(upper);
    // Leaves out 0 (no character for the keysym), the control codes, the space and DEL.
    const bool printable = ch > 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0);
    if (!printable) return {};
    char utf8[8] = {};
    if (xkb_keysym_to_utf8(upper, utf8, sizeof utf8) <= 0) return {};
    return utf8;
}

bool InstallSessionKeyNames() {
    std::shared_ptr<XkbKeyNames> names = XkbKeyNames::ForSession();
    if (!names) return false;
    // Shared ownership keeps the lambda copyable, and the keymap alive as long as a copy of it
    // exists.
    SetPlatformKeyNames([names = std::move(names)](int scanCode, bool extended) {
        return names->KeyName(scanCode, extended);
    });
    return true;
}

}  // namespace vt
