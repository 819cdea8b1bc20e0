#pragma once
// ColourDialog: the skinned colour dialog. It edits a working copy of the caller's colour
// settings: a standard colour by index, or a custom colour from bars, edits, a colour panel and
// nine user colours (kept in the user colour file), plus the lighting options that travel with
// the colour (speed, brightness, direction, play time). Every change of the custom colour or of
// an option is previewed at once (panel moves 100 ms after the last one); OK hands the working
// copy back and saves the user colours, cancel previews the caller's record again so the device
// shows what it showed before.

#include <QDialog>
#include <QRect>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "device/keyboard/lighting_exchange.h"
#include "skin/skin_page.h"
#include "ui/colour/user_colours.h"

namespace vt {

class ColourPanelGroup;

namespace skin {
class CenterEdit;
}

class ColourDialog : public QDialog {
    Q_OBJECT
  public:
    // The device shows `settings` (the working copy, or the caller's record when restoring).
    using Preview = std::function<void(const ColourDialogSettings& settings)>;
    static constexpr int kPanelPreviewDelayMs = 100;

    explicit ColourDialog(QWidget* parent = nullptr);
    ~ColourDialog() override;

    // 1 OK (settings take the working copy), 2 cancelled; 2 at once (after restoring the
    // preview) when the skin cannot be built. Centred over `over`.
    int ChooseColour(const QString& skinsFolder, const QString& skinFile,
                     ColourDialogSettings& settings, const std::filesystem::path& colourFile,
                     const QRect& over, Preview preview);
    // Values the device pushed while the dialog is open: brightness, speed and direction where
    // the pushed record offers them.
    void LiveUpdate(const ColourDialogSettings& pushed);

    bool IsOpen() const { return skin_ != nullptr; }
    skin::SkinPage* Skin() const { return skin_.get(); }
    const ColourDialogSettings& Working() const { return working_; }
    const UserColours& Colours() const { return userColours_; }
    ColourPanelGroup* Panel() const { return panel_; }
    skin::CenterEdit* PlayTimeEdit() const { return playTimeEdit_; }
    // Whether Ctrl counts as held for the next user cell click (tests; null asks the keyboard).
    std::function<bool()> ctrlHeld;

  private:
    void Build();
    void SkinClick(skin::SkinButton* element);
    void UserCellClicked(int cell);
    void PanelColour(std::uint32_t colour);
    void PanelEdit(int channel, int value);
    void PlayTimeEdited();
    void SetChannel(int channel, int value);
    void Refresh(bool full);
    void RefreshDirection();
    void ShowUserCells();
    void SendPreview();

    std::unique_ptr<skin::SkinPage> skin_;
    QString skinsFolder_;
    ColourDialogSettings working_;
    UserColours userColours_;
    int userCell_ = -1;
    Preview preview_;
    QTimer previewTimer_;
    ColourPanelGroup* panel_ = nullptr;
    skin::CenterEdit* playTimeEdit_ = nullptr;
    bool writingEdits_ = false;
};

}  // namespace vt
