#pragma once
// GameModeWindow: the keyboard's skinned game-mode window. It edits a copy of the game-mode part
// of the settings header (Windows-key lock, the game-mode option bits, the rollover mode) and
// hands it back only on OK.

#include <QDialog>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>

#include "skin/skin_page.h"

namespace vt {

// Settings header bytes 0..2.
struct GameModeOptions {
    std::uint8_t winLock = 0;   // 0 off, non-zero on
    std::uint8_t options = 0;   // bit 1 no Alt+Tab, bit 2 no Alt+F4, bit 6 exchange keys
    std::uint8_t rollover = 0;  // 0 six keys, non-zero all keys
    friend bool operator==(const GameModeOptions&, const GameModeOptions&) = default;
};

class GameModeWindow : public QDialog {
    Q_OBJECT
  public:
    explicit GameModeWindow(QWidget* parent = nullptr);
    ~GameModeWindow() override;

    // Shows the window centred over `over`: 1 OK (options take the window's choice), 2 cancel
    // (options unchanged); 2 at once when the skin cannot be built. `zqsd` names the exchanged
    // keys as on the French layout.
    int Run(const QString& skinsFolder, GameModeOptions& options, bool zqsd, const QRect& over);

    // The page of the window while it is open (null otherwise).
    skin::SkinPage* Skin() const { return skin_.get(); }

  private:
    void SkinClick(skin::SkinButton* element);
    void ShowOptions();

    std::unique_ptr<skin::SkinPage> skin_;
    GameModeOptions copy_;
};

}  // namespace vt
