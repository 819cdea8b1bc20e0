#pragma once
// The keyboard's page 0 (BUTTON): the five assignable keys, the macro manager, the game-mode
// options, the rollover mode, the Windows-key lock, the exchange of WASD and arrow keys, and the
// reset to the factory settings. Edits of the settings header go to the keyboard live.

#include <QString>

#include "skin/skin_page.h"

class QWidget;

namespace vt {

class KeyboardDevice;

class KeyboardButtonPage {
  public:
    explicit KeyboardButtonPage(KeyboardDevice& keyboard);
    ~KeyboardButtonPage();
    KeyboardButtonPage(const KeyboardButtonPage&) = delete;
    KeyboardButtonPage& operator=(const KeyboardButtonPage&) = delete;

    // Builds the page from HVK205/skin_button.ini and hands it to the keyboard as its page 0;
    // false when the skin cannot be built.
    bool Build(const QString& skinsFolder, QWidget* owner, int left, int top);
    // The rollover, lock and exchange states and the two state captions.
    void RefreshButtonPage();
    // The caption of key 0..4, or of all five for any other value.
    void RefreshKeyCaptions(int key);
    void ApplyLanguage();
    // The key pictures of layout 0..6 in "Image Area"; the French layout names ZQSD.
    void SetLayout(int layout);

  private:
    skin::SkinPage* Page() const;
    void Click(skin::SkinPage* page, skin::SkinButton* element);
    void ResetToDefault();
    void EditGameMode();
    // The header was edited: the page shows it and the keyboard gets it live.
    void HeaderEdited();
    int ExchangeRow() const;

    KeyboardDevice& keyboard_;
    QString skinsFolder_;
    int layout_ = 0;
};

}  // namespace vt
