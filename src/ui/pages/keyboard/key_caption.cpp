/*
 * Turns a key's function record into the text on its button. KeyAssignmentCaption picks by the
 * kind of the function block: hot keys, repeats and macros go through ComposeCaption, which reads
 * the record's name, settings or items, and all other functions show a text row or a launch file
 * name.
 */
#include "ui/pages/keyboard/key_caption.h"

#include <QStringList>
#include <algorithm>

#include "platform/key_names.h"
#include "ui/lang/lang_text.h"

namespace vt {

namespace {

using macros::FunctionKind;
using macros::MacroItem;

// Function codes double as text rows in KeyAssignmentCaption, so 76 is both the launch function
// and the row of its name.
constexpr int kLaunchFunctionCode = 76;
constexpr int kHotKeyKeyItem = 4;
constexpr int kLeftClickRow = 83;
constexpr int kRightClickRow = 84;
constexpr int kMiddleClickRow = 85;
constexpr const char* kModifierNames[4] = {"CTRL", "SHIFT", "ALT", "WIN"};

// The name of the key an item presses ("" for no item or a key without a name).
QString ItemKeyName(const macros::FunctionBlock& block, int index) {
    const auto used = block.UsedItems();
    if (index >= static_cast<int>(used.size())) return {};
    const std::uint16_t code = used[static_cast<std::size_t>(index)].code;
    // The low 12 bits are the key code, and bit 12 of the item marks a consumer key, which the
    // name lookup expects as kConsumerKeyBit. An item code of 0x1023 is looked up as 0x0023 with
    // that bit added; bits 13 to 15 are dropped.
    const auto keyCode = static_cast<std::uint16_t>(
        (code & 0x0FFF) | ((code & 0x1000) ? macros::kConsumerKeyBit : 0));
    return QString::fromStdString(KeyNameFromCode(keyCode).name);
}

int MouseButtonRow(const macros::FunctionBlock& block) {
    const auto used = block.UsedItems();
    if (used.empty()) return kLeftClickRow;
    const std::uint16_t code = used.front().code;
    // Right is tested before middle, and anything else, an empty block included, reads as the left
    // button.
    if (code & macros::kMouseRight) return kRightClickRow;
    if (code & macros::kMouseMiddle) return kMiddleClickRow;
    return kLeftClickRow;
}

// Modifiers come first in the order of kModifierNames, then the key from item 4. CTRL and ALT with
// the key A give "CTRL+ALT+A"; a missing or nameless key adds no trailing "+".
QString HotKeyCaption(const macros::KeyFunctionRecord& record) {
    QStringList parts;
    if (!record.settings.noModifier) {
        for (std::size_t i = 0; i < record.settings.modifiers.size(); ++i)
            if (record.settings.modifiers[i]) parts << QString::fromLatin1(kModifierNames[i]);
    }
    const QString key = ItemKeyName(record.block, kHotKeyKeyItem);
    if (!key.isEmpty()) parts << key;
    return parts.join(QLatin1Char('+'));
}

}  // namespace

QString ComposeCaption(CaptionMode mode, const macros::KeyFunctionRecord& record) {
    switch (mode) {
        case CaptionMode::Macro: {
            // Name() stops at the 15th character, whatever the 16th holds.
            const std::u16string name = record.Name();
            return QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
        }
        case CaptionMode::MouseRepeat:
            return LangText(MouseButtonRow(record.block));
        case CaptionMode::KeyRepeat:
            return ItemKeyName(record.block, 0);
        case CaptionMode::HotKey:
            return HotKeyCaption(record);
    }
    return {};
}

QString LaunchFileName(const BoundAppPath& path) {
    // Stops at the first null character, or at the end of the array when there is none.
    const auto* const end = std::find(path.begin(), path.end(), u'\0');
    const QString text =
        QString::fromUtf16(path.data(), static_cast<qsizetype>(end - path.begin()));
    // The later of the two separators wins. In "C:\Tools\a.exe" it is at index 8, so the text from
    // 9 on is "a.exe". Without a separator both searches give -1 and the whole text is returned.
    const qsizetype slash =
        std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    return text.mid(slash + 1);
}

QString KeyAssignmentCaption(const macros::KeyFunctionRecord& record, const BoundAppPath* launch) {
    switch (record.block.Kind()) {
        case FunctionKind::MouseRepeat:
            return ComposeCaption(CaptionMode::MouseRepeat, record);
        case FunctionKind::HotKey:
            return ComposeCaption(CaptionMode::HotKey, record);
        case FunctionKind::KeyRepeat:
            return ComposeCaption(CaptionMode::KeyRepeat, record);
        case FunctionKind::Macro:
            return ComposeCaption(CaptionMode::Macro, record);
        default:
            break;
    }
    // An empty file name, from an unset path or one that ends in a separator, falls through to the
    // function's name.
    if (record.block.functionCode == kLaunchFunctionCode && launch != nullptr) {
        const QString file = LaunchFileName(*launch);
        if (!file.isEmpty()) return file;
    }
    return LangText(record.block.functionCode);
}

}  // namespace vt
