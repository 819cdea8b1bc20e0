/*
 * Keeps one keyboard picture per layout and shows one at a time. Build only stores where and how
 * to place the skins; SetCurrent creates a skin on first use through BuildLayout, then shows it
 * and hides the others. The enabled state is remembered apart from the skins, so a picture built
 * late still gets it. SelectedKeys and DrawColours work on the current skin alone, while
 * SetKeysEnabled and Deselect go through all the built ones.
 */
#include "ui/pages/keyboard/lighting_layouts.h"

#include "device/keyboard/keyboard_device.h"

namespace vt {
namespace {

// Tint strength the key elements start with.
constexpr int kInitialLevel = 100;

// SetKeysEnabled passes over this element, which BuildLayout hides, so that switching the keys on
// does not enable it.
bool IsHiddenKey(std::string_view name) {
    return name == lighting::kLightModeKey;
}

}  // namespace

LightingLayouts::LightingLayouts() = default;
LightingLayouts::~LightingLayouts() = default;

void LightingLayouts::Build(const QString& skinsFolder, QWidget* parent, int left, int top,
                            const skin::ElementHandler& onKey) {
    // Old skins go first, which also resets the tried marks; otherwise BuildLayout would take a
    // layout as done and keep its old place and handler.
    Clear();
    skinsFolder_ = skinsFolder;
    parent_ = parent;
    left_ = left;
    top_ = top;
    onKey_ = onKey;
}

void LightingLayouts::BuildLayout(int layout) {
    const auto index = static_cast<std::size_t>(layout);
    if (tried_[index] || !parent_) return;
    // Marked before loading, so a skin that fails to load is not tried again at every SetCurrent;
    // only Clear allows another try.
    tried_[index] = true;
    const std::string_view file = lighting::kLayoutSkinFiles[index];
    std::unique_ptr<skin::SkinPage> skin = skin::CreateSkinPage(
        skinsFolder_, QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size())), parent_,
        onKey_, left_, top_);
    if (!skin) return;
    for (std::string_view name : lighting::kKeyNames) skin->MakeTint(name, kInitialLevel);
    for (std::string_view name : lighting::kStateLedNames) skin->MakeTint(name, kInitialLevel);
    skin->LinkElements(lighting::kEnterKey, lighting::kEnterExtension, false, true);
    // Hidden elements still show their tint but never take a click or a band selection.
    skin->SetElementVisible(lighting::kLightModeKey, false);
    skin->SetElementVisible(lighting::kStateLedNames, false);
    skin->SetElementEnabled(lighting::kStateLedNames, false);
    skin->SetElementEnabled(lighting::kEnterExtension, false);
    skin->SetElementEnabled(lighting::kKeyNames, false);
    // A drag over the picture selects keys (when the band is enabled); it never moves the page.
    skin->rubberBandMode = true;
    skin->rubberBandEnabled = false;
    if (skin::SkinSurface* surface = skin->Surface()) surface->hide();
    skins_[index] = std::move(skin);
    // Keys may have been enabled before this skin existed. The call walks skins_, so the new skin
    // has to be stored there first.
    if (keysEnabled_) SetKeysEnabled(true);
}

void LightingLayouts::Clear() {
    for (auto& skin : skins_) skin.reset();
    tried_.fill(false);
    keysEnabled_ = false;
    current_ = 0;
}

void LightingLayouts::SetCurrent(int layout) {
    current_ = layout >= 0 && layout < lighting::kLayoutCount ? layout : 0;
    // A layout whose skin is missing still becomes current: the loop then hides the others and
    // CurrentSkin returns null.
    BuildLayout(current_);
    for (int i = 0; i < lighting::kLayoutCount; ++i) {
        skin::SkinPage* skin = skins_[static_cast<std::size_t>(i)].get();
        if (!skin || !skin->Surface()) continue;
        if (i == current_) {
            skin->Present(true);
            skin->Surface()->show();
            skin->BringToFront();
        } else {
            skin->ResetPointer();
            skin->Surface()->hide();
        }
    }
}

skin::SkinPage* LightingLayouts::CurrentSkin() const {
    return skins_[static_cast<std::size_t>(current_)].get();
}

void LightingLayouts::SetKeysEnabled(bool enabled) {
    keysEnabled_ = enabled;
    for (const auto& skin : skins_) {
        if (!skin) continue;
        for (std::string_view name : lighting::kKeyNames)
            if (!IsHiddenKey(name)) skin->SetElementEnabled(name, enabled);
        skin->rubberBandEnabled = enabled;
    }
}

void LightingLayouts::Deselect() {
    for (const auto& skin : skins_)
        if (skin) skin->SetElementChecked(lighting::kKeyNames, false);
}

std::vector<int> LightingLayouts::SelectedKeys() const {
    std::vector<int> keys;
    const skin::SkinPage* skin = CurrentSkin();
    if (!skin) return keys;
    for (int key = 0; key < lighting::kKeyCount; ++key) {
        const skin::SkinButton* e = skin->FindElement(lighting::kKeyNames[key]);
        if (e && e->checked && e->visible) keys.push_back(key);
    }
    return keys;
}

int LightingLayouts::KeyIndex(const skin::SkinButton* element) {
    return element ? skin::IndexOfName(element->name, lighting::kKeyNames) : -1;
}

void LightingLayouts::DrawColours(const KeyboardDevice& keyboard, int brightness, bool keys) {
    skin::SkinPage* skin = CurrentSkin();
    if (!skin) return;
    const int level = lighting::DisplayLevel(brightness);
    const KeyboardInformation& info = keyboard.Information();
    const auto& live = info.liveColours;
    const auto columns = static_cast<std::size_t>(info.Columns());
    const std::size_t plane = static_cast<std::size_t>(info.Rows()) * columns;
    for (int key = 0; keys && key < lighting::kKeyCount; ++key) {
        const int led = keyboard.KeyLed(key);
        if (led < 0) continue;
        skin::Colour colour = 0;
        if (brightness > 0) {
            // The live colours lie in three planes, one per colour byte, each rows times columns
            // long. The LED number's low three bits give the row, the rest the column. With 8 rows
            // and 20 columns, LED 19 is row 3, column 2: cell 62, read at 62, 222 and 382 for bits
            // 0-7, 8-15 and 16-23.
            const std::size_t cell =
                static_cast<std::size_t>(led & 7) * columns + static_cast<std::size_t>(led >> 3);
            for (std::size_t p = 0; p < 3; ++p) {
                const std::size_t index = p * plane + cell;
                // An index past the end of the data leaves that component 0.
                if (index < live.size()) colour |= skin::Colour{live[index]} << (8 * p);
            }
        }
        skin->SetElementColour(lighting::kKeyNames[key], colour, level, false);
    }
    const auto& leds = keyboard.StateLedColours();
    for (std::size_t j = 0; j < leds.size(); ++j)
        skin->SetElementColour(lighting::kStateLedNames[j],
                               static_cast<skin::Colour>(leds[j]) & 0xFFFFFFu, level, false);
    skin->Present();
}

}  // namespace vt
