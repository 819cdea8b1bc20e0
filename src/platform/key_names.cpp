/*
 * Translates between keyboard events, 16-bit key codes and display names, all from one table
 * indexed by scan code. KeyNameFromEvent turns the hook flags into a variant and reads the row
 * directly; KeyNameFromCode goes the other way through arrays indexed by key code, which are built
 * from the same rows on first use. Both prefer a name from the installed platform lookup for plain
 * and extended keys and fall back to the table's name. That lookup is shared without a lock, so
 * installing one must not overlap a name query on another thread.
 */
#include "platform/key_names.h"

#include <array>
#include <utility>

namespace vt {

namespace {

// Code 0 marks a variant the key does not have; its name is then null.
struct Variant {
    const char* name = nullptr;
    std::uint16_t code = 0;
};

struct Row {
    Variant plain;
    Variant extended;
    Variant media;
};

// Rows 0..118, so a scan code serves as the index unchanged. Assigning a row past the end without
// raising this does not compile, because the table is a constant expression.
constexpr int kRowCount = 119;

// Left-out variants are empty, so a key with only plain and media variants has to pass {} in the
// middle.
constexpr Row Keys(Variant plain, Variant extended = {}, Variant media = {}) {
    return {plain, extended, media};
}

// Rows not assigned here stay empty in all three variants. Row 0 has to be one of them, as the
// lookups take row 0 to mean no key.
constexpr std::array<Row, kRowCount> kRows = [] {
    std::array<Row, kRowCount> r{};
    r[1] = Keys({"Esc", 0x0029});
    r[2] = Keys({"1", 0x001E});
    r[3] = Keys({"2", 0x001F});
    r[4] = Keys({"3", 0x0020});
    r[5] = Keys({"4", 0x0021});
    r[6] = Keys({"5", 0x0022});
    r[7] = Keys({"6", 0x0023});
    r[8] = Keys({"7", 0x0024});
    r[9] = Keys({"8", 0x0025});
    r[10] = Keys({"9", 0x0026});
    r[11] = Keys({"0", 0x0027});
    r[12] = Keys({"-_", 0x002D});
    r[13] = Keys({"=+", 0x002E});
    r[14] = Keys({"Backspace", 0x002A});
    r[15] = Keys({"TAB", 0x002B});
    r[16] = Keys({"Q", 0x0014}, {}, {"Prev Track", 0x80B6});
    r[17] = Keys({"W", 0x001A});
    r[18] = Keys({"E", 0x0008});
    r[19] = Keys({"R", 0x0015});
    r[20] = Keys({"T", 0x0017});
    r[21] = Keys({"Y", 0x001C});
    r[22] = Keys({"U", 0x0018});
    r[23] = Keys({"I", 0x000C});
    r[24] = Keys({"O", 0x0012});
    r[25] = Keys({"P", 0x0013}, {}, {"Next Track", 0x80B5});
    r[26] = Keys({"[{", 0x002F});
    r[27] = Keys({"]}", 0x0030});
    r[28] = Keys({"Enter", 0x0028}, {"NPAD Enter", 0x0058});
    r[29] = Keys({"L-CTRL", 0x00E0}, {"R-CTRL", 0x00E4});
    r[30] = Keys({"A", 0x0004});
    r[31] = Keys({"S", 0x0016});
    r[32] = Keys({"D", 0x0007}, {}, {"Mute", 0x80E2});
    r[33] = Keys({"F", 0x0009}, {}, {"Calculator", 0x8192});
    r[34] = Keys({"G", 0x000A}, {}, {"Play/Pause", 0x80CD});
    r[35] = Keys({"H", 0x000B});
    r[36] = Keys({"J", 0x000D}, {}, {"Stop", 0x80B7});
    r[37] = Keys({"K", 0x000E});
    r[38] = Keys({"L", 0x000F});
    r[39] = Keys({";:", 0x0033});
    r[40] = Keys({"'\"", 0x0034});
    r[41] = Keys({"`~", 0x0035});
    r[42] = Keys({"L-SHIFT", 0x00E1});
    r[43] = Keys({"\\|", 0x0031});
    r[44] = Keys({"Z", 0x001D});
    r[45] = Keys({"X", 0x001B});
    r[46] = Keys({"C", 0x0006}, {}, {"Volume-", 0x80EA});
    r[47] = Keys({"V", 0x0019});
    r[48] = Keys({"B", 0x0005}, {}, {"Volume+", 0x80E9});
    r[49] = Keys({"N", 0x0011});
    r[50] = Keys({"M", 0x0010}, {}, {"WWW Home", 0x8223});
    r[51] = Keys({",<", 0x0036});
    r[52] = Keys({".>", 0x0037});
    r[53] = Keys({"/?", 0x0038}, {"NPAD /", 0x0054});
    r[54] = Keys({}, {"R-SHIFT", 0x00E5});
    // Scan code 54 without the extended flag therefore gives key code 0.
    r[55] = Keys({"NPAD *", 0x0055}, {"PrintScreen", 0x0046});
    r[56] = Keys({"L-ALT", 0x00E2}, {"R-ALT", 0x00E6});
    r[57] = Keys({"Spacebar", 0x002C});
    r[58] = Keys({"CapsLock", 0x0039});
    r[59] = Keys({"F1", 0x003A});
    r[60] = Keys({"F2", 0x003B});
    r[61] = Keys({"F3", 0x003C});
    r[62] = Keys({"F4", 0x003D});
    r[63] = Keys({"F5", 0x003E});
    r[64] = Keys({"F6", 0x003F});
    r[65] = Keys({"F7", 0x0040});
    r[66] = Keys({"F8", 0x0041});
    r[67] = Keys({"F9", 0x0042});
    r[68] = Keys({"F10", 0x0043});
    r[69] = Keys({"Pause", 0x0048}, {"NumLock", 0x0053});
    // Two different keys share scan code 69, and only the extended flag tells them apart.
    r[70] = Keys({"ScrollLock", 0x0047});
    r[71] = Keys({"NPAD 7", 0x005F}, {"Home", 0x004A});
    r[72] = Keys({"NPAD 8", 0x0060}, {"Up", 0x0052});
    r[73] = Keys({"NPAD 9", 0x0061}, {"PageUp", 0x004B});
    r[74] = Keys({"NPAD -", 0x0056});
    r[75] = Keys({"NPAD 4", 0x005C}, {"Left", 0x0050});
    r[76] = Keys({"NPAD 5", 0x005D});
    r[77] = Keys({"NPAD 6", 0x005E}, {"Right", 0x004F});
    r[78] = Keys({"NPAD +", 0x0057});
    r[79] = Keys({"NPAD 1", 0x0059}, {"End", 0x004D});
    r[80] = Keys({"NPAD 2", 0x005A}, {"Down", 0x0051});
    r[81] = Keys({"NPAD 3", 0x005B}, {"PageDown", 0x004E});
    r[82] = Keys({"NPAD 0", 0x0062}, {"Insert", 0x0049});
    r[83] = Keys({"NPAD .", 0x0063}, {"Delete", 0x004C});
    // Has the same label as row 43 but its own code, so the two keys stay distinct when stored.
    r[86] = Keys({"\\|", 0x0064});
    r[87] = Keys({"F11", 0x0044});
    r[88] = Keys({"F12", 0x0045});
    r[91] = Keys({}, {"L-WIN", 0x00E3});
    r[92] = Keys({}, {"R-WIN", 0x00E7});
    r[93] = Keys({}, {"Menu", 0x0065});
    r[100] = Keys({"F13", 0x0068});
    r[101] = Keys({"F14", 0x0069}, {}, {"WWW Search", 0x8221});
    r[102] = Keys({"F15", 0x006A}, {}, {"WWW Favorites", 0x822A});
    r[103] = Keys({"F16", 0x006B}, {}, {"WWW Refresh", 0x8227});
    r[104] = Keys({"F17", 0x006C}, {}, {"WWW Stop", 0x8226});
    r[105] = Keys({"F18", 0x006D}, {}, {"WWW Forward", 0x8225});
    r[106] = Keys({"F19", 0x006E}, {}, {"WWW Back", 0x8224});
    r[107] = Keys({"F20", 0x006F}, {}, {"MyComputer", 0x8194});
    r[108] = Keys({"F21", 0x0070}, {}, {"E-Mail", 0x818A});
    r[109] = Keys({"F22", 0x0071}, {}, {"MediaSelect", 0x8183});
    r[110] = Keys({"F23", 0x0072});
    r[113] = Keys({"HANJA/KANJI", 0x0091});
    r[114] = Keys({"KANA/HANGUL", 0x0090});
    r[118] = Keys({"F24", 0x0073});
    return r;
}();

// The two Korean keys report these scan codes with the extended flag; their rows are 113, 114.
constexpr int kHanjaScanCode = 241;
constexpr int kHangulScanCode = 242;
constexpr int kKoreanRowOffset = 128;

// Scan codes the platform gives the media virtual keys (for events that carry no scan code).
int MediaScanCodeOfVirtualKey(std::uint32_t vk) {
    static constexpr std::pair<std::uint32_t, int> kMap[] = {
        {0xA6, 106}, {0xA7, 105}, {0xA8, 103}, {0xA9, 104}, {0xAA, 101}, {0xAB, 102},
        {0xAC, 50},  {0xAD, 32},  {0xAE, 46},  {0xAF, 48},  {0xB0, 25},  {0xB1, 16},
        {0xB2, 36},  {0xB3, 34},  {0xB4, 108}, {0xB5, 109}, {0xB6, 107}, {0xB7, 33},
    };
    // For example 0xAD gives 32, whose media variant is Mute.
    for (const auto& [key, scan] : kMap)
        if (key == vk) return scan;
    return 0;
}

// Matches the whole flag value, not single bits: 0x1000, the media bit without the extended bit,
// is no variant and gives null. The result points into the row, which must outlive it.
const Variant* VariantOf(const Row& row, std::uint16_t flagBits) {
    switch (flagBits) {
        case kKeyPlain:
            return &row.plain;
        case kKeyExtended:
            return &row.extended;
        case kKeyMedia:
            return &row.media;
        default:
            return nullptr;
    }
}

// Where a key code leads back to. Row 0 means the code is unknown; for the Korean keys the row is
// the reported scan code 241 or 242, which is not an index into kRows.
struct CodeEntry {
    const char* name = nullptr;
    int row = 0;
    std::uint16_t flagBits = 0;
};

// The inverse of kRows: keyboard is indexed by the code itself, media by the code without bit 15.
// It keeps only table names, so installing another platform lookup needs no rebuild.
struct ReverseTables {
    std::array<CodeEntry, 256> keyboard{};
    std::array<CodeEntry, 1024> media{};

    ReverseTables() {
        for (int row = 0; row < kRowCount; ++row) {
            for (std::uint16_t flags : {kKeyPlain, kKeyExtended, kKeyMedia}) {
                const Variant& v = *VariantOf(kRows[row], flags);
                // Without this, empty variants would fill slot 0, which stands for no key.
                if (v.code == 0) continue;
                const CodeEntry entry{v.name, row, flags};
                // For example 0x0029 goes to keyboard[0x29] and 0x80E2 to media[0xE2]. A code that
                // fits neither array is left out and cannot be looked up later.
                if (v.code < 0x100)
                    keyboard[v.code] = entry;
                else if ((v.code & 0x8000) && (v.code & 0x7FFF) < media.size())
                    media[v.code & 0x7FFF] = entry;
            }
        }
        // Usage 0x32 (the non-US "#~" key) is the "\|" key above Enter on most boards.
        if (keyboard[0x32].row == 0) keyboard[0x32] = keyboard[0x31];
        // The Korean keys are known by the scan codes they report.
        for (int scan : {kHanjaScanCode, kHangulScanCode}) {
            // For 241 this is row 113, code 0x91. Its entry changes from row 113 plain to 241
            // extended, so the result, given back to KeyNameFromEvent as an event, yields 0x91
            // again.
            CodeEntry& entry = keyboard[kRows[scan - kKoreanRowOffset].plain.code];
            if (entry.row == scan - kKoreanRowOffset) entry = {entry.name, scan, kKeyExtended};
        }
    }
};

const ReverseTables& Tables() {
    static const ReverseTables tables;
    return tables;
}

PlatformKeyNameLookup& PlatformLookup() {
    static PlatformKeyNameLookup lookup;
    return lookup;
}

std::string PlatformName(int scanCode, bool extended) {
    // Calling an empty std::function would throw, so no lookup counts as no name.
    const auto& lookup = PlatformLookup();
    return lookup ? lookup(scanCode, extended) : std::string();
}

// The name shown for a key: the platform's name for plain and extended keys when it has one,
// otherwise the table's name.
std::string DisplayName(int scanCode, std::uint16_t flagBits, const char* tableName) {
    std::string name;
    // Media variants skip the platform, whose lookup takes only an extended flag and could not
    // tell them from the extended key of the same scan code.
    if (flagBits == kKeyPlain || flagBits == kKeyExtended) {
        const bool extended = flagBits == kKeyExtended;
        name = PlatformName(scanCode, extended);
        // The right Shift key is reported extended, but the platform may know it only plain.
        if (name.empty() && scanCode == 54 && extended) name = PlatformName(scanCode, false);
    }
    // An empty variant has a null table name, which must not be assigned to a std::string.
    if (name.empty() && tableName) name = tableName;
    return name;
}

}  // namespace

void SetPlatformKeyNames(PlatformKeyNameLookup lookup) {
    PlatformLookup() = std::move(lookup);
}

KeyName KeyNameFromEvent(std::uint32_t vkCode, std::uint32_t scanCode, std::uint32_t flags) {
    // Moves hook bit 0 to 0x0100 and bit 4 to 0x1000 and drops the rest: 0x11 becomes kKeyMedia,
    // 0x81 becomes kKeyExtended.
    const auto flagBits = static_cast<std::uint16_t>((flags * 256) & kKeyMedia);
    if (scanCode == 0 && flagBits == kKeyMedia)
        scanCode = static_cast<std::uint32_t>(MediaScanCodeOfVirtualKey(vkCode));

    KeyName result;
    result.flagBits = flagBits;
    if (scanCode > 0 && scanCode < kRowCount) {
        const int row = static_cast<int>(scanCode);
        const Variant* v = VariantOf(kRows[row], flagBits);
        // The media bit alone ends here, with scan code 0, key code 0 and no name.
        if (!v) return result;
        // Set even when the variant is empty: scan code 1 with the extended flag reports row 1 and
        // key code 0.
        result.scanCode = row;
        result.keyCode = v->code;
        result.name = DisplayName(row, flagBits, v->name);
    } else if ((scanCode == kHanjaScanCode || scanCode == kHangulScanCode) &&
               (flagBits & kKeyExtended)) {
        const int scan = static_cast<int>(scanCode);
        // The extended flag is part of how these keys report, while their rows hold plain
        // variants, so it is removed first: 241 with 0x0100 reads row 113 plain. With the media
        // bit also set no variant is left and the key code is 0.
        const Variant* v = VariantOf(kRows[scan - kKoreanRowOffset], flagBits & ~kKeyExtended);
        result.scanCode = scan;
        result.keyCode = v ? v->code : 0;
        // The platform is asked with the reported scan code, not with the table row.
        result.name = PlatformName(scan, true);
        if (result.name.empty() && v && v->name) result.name = v->name;
    }
    return result;
}

KeyName KeyNameFromCode(std::uint16_t keyCode) {
    const ReverseTables& tables = Tables();
    const CodeEntry* entry = nullptr;
    // Bit 15 selects the array: 0x80E2 reads media[0xE2]. Codes 0x0100..0x7FFF belong to neither
    // and give an empty result.
    if (keyCode & 0x8000) {
        const unsigned index = keyCode & 0x7FFF;
        if (index >= 1 && index < tables.media.size()) entry = &tables.media[index];
    } else if (keyCode >= 1 && keyCode < tables.keyboard.size()) {
        entry = &tables.keyboard[keyCode];
    }
    KeyName result;
    if (!entry || entry->row == 0) return result;
    // Keeps the code asked for, even where two codes share an entry: 0x32 returns 0x32 with row
    // 43.
    result.keyCode = keyCode;
    result.scanCode = entry->row;
    result.flagBits = entry->flagBits;
    result.name = DisplayName(entry->row, entry->flagBits, entry->name);
    return result;
}

}  // namespace vt
