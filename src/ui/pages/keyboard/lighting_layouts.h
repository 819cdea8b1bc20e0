#pragma once
// The keyboard pictures of the lighting page: one skin per national layout, laid over the page's
// "Keyboard Posi" rectangle, of which only the keyboard's own layout is shown. Their key elements
// are tints that show the live key colours, take the per-key colouring clicks and hold the key
// selection (the elements' checked state, set by Ctrl-clicks and the selection band).

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "skin/skin_page.h"
#include "ui/pages/keyboard/lighting_names.h"

class QWidget;

namespace vt {

class KeyboardDevice;

class LightingLayouts {
  public:
    LightingLayouts();
    ~LightingLayouts();
    LightingLayouts(const LightingLayouts&) = delete;
    LightingLayouts& operator=(const LightingLayouts&) = delete;

    // Places the seven layout skins on `parent` at (left, top) with the key click handler; each
    // is built when it is first made current, a layout whose skin cannot be loaded is left out.
    // Keys start disabled and unselected.
    void Build(const QString& skinsFolder, QWidget* parent, int left, int top,
               const skin::ElementHandler& onKey);
    void Clear();

    // Shows the skin of layout 0..6 (others hidden); a layout without a skin shows none.
    void SetCurrent(int layout);
    int Current() const { return current_; }
    skin::SkinPage* CurrentSkin() const;

    // Keys take clicks and band selections only while enabled (the per-key colouring effect).
    void SetKeysEnabled(bool enabled);
    void Deselect();
    // Indexes of the selected keys of the shown layout.
    std::vector<int> SelectedKeys() const;
    // The key index of a key element (-1 for other elements).
    static int KeyIndex(const skin::SkinButton* element);

    // Tints the state LEDs of the shown layout with their colours and, with `keys`, its keys
    // with the colours the keyboard last read: black at brightness 0, else the live colour at
    // the key's LED.
    void DrawColours(const KeyboardDevice& keyboard, int brightness, bool keys);

  private:
    void BuildLayout(int layout);

    std::array<std::unique_ptr<skin::SkinPage>, lighting::kLayoutCount> skins_;
    std::array<bool, lighting::kLayoutCount> tried_{};
    QString skinsFolder_;
    QWidget* parent_ = nullptr;
    int left_ = 0;
    int top_ = 0;
    skin::ElementHandler onKey_;
    bool keysEnabled_ = false;
    int current_ = 0;
};

}  // namespace vt
