#pragma once
// LightSyncPage: one lighting choice for every device that takes part in light sync. It keeps
// the stored record (lightSyncData.bin) and, while the light-sync page of the main window is
// open, a working copy that it sends to every participating device at once as a preview; a
// commit stores the working copy and makes the devices hold it, leaving the page gives every
// device its own lighting back. While it is open it holds an edit session on every device it
// previews on: a device that leaves gets its own lighting back in its profile at once.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <map>
#include <memory>

#include "device/keyboard/lighting_exchange.h"
#include "device/registry/edit_sessions.h"
#include "skin/skin_page.h"
#include "ui/controls/colour_panel.h"

class QMenu;

namespace vt {

class MainWindow;

class LightSyncPage : public QObject {
    Q_OBJECT
  public:
    static constexpr int kPreviewDelayMs = 100;

    LightSyncPage(MainWindow& window, std::filesystem::path file);
    ~LightSyncPage() override;

    // Reads the file; a missing or damaged one is replaced by the defaults.
    void Load();
    const LightSyncRecord& Stored() const { return stored_; }
    const LightSyncRecord& Working() const { return working_; }
    bool IsOpen() const { return open_; }

    // The page the main window built (null: none); its elements get their kinds and texts.
    void Attach(skin::SkinPage* page);
    void ApplyLanguage();
    // The page is shown for the current device / another page is shown or the window hidden.
    void Open();
    void Leave();
    // Ok or Apply while the page is open: stored := working, saved, held by the devices.
    void Commit();
    // Back to the default record, saved (the window then shows the page again).
    void Reset();
    // Devices came or went.
    void DevicesChanged();
    void Click(skin::SkinButton* element);

    // Sends `record` (null: each device's own lighting) to the present participating devices of
    // kind bit `kindBit` (-1: all); a device outside the record's kinds gets its own lighting.
    // Returns how many devices were reached.
    int Broadcast(const LightSyncRecord* record, bool final, bool deferred, int kindBit);
    ColourPanelGroup* Panel() const { return panel_.data(); }
    // Whether Ctrl counts as held for the next swatch click (tests; null asks the keyboard).
    std::function<bool()> ctrlHeld;

  private:
    int PresentKinds() const;
    // Sessions on the present light-sync devices not held yet.
    void HoldDevices();
    void Preview(int kindBit, bool deferred);
    void UpdateDeviceIcons(int mask, bool send);
    void UpdateEffectControls(bool send);
    void UpdateColourControls(bool send, bool setPanel);
    void PanelColour(std::uint32_t colour);
    void PanelEdit(int channel, int value);
    void Save();

    MainWindow& window_;
    std::filesystem::path file_;
    bool fileUnreadable_ = false;
    LightSyncRecord stored_;
    LightSyncRecord working_;
    bool open_ = false;
    skin::SkinPage* page_ = nullptr;
    QPointer<ColourPanelGroup> panel_;
    QPointer<QMenu> effectMenu_;
    QTimer previewTimer_;
    std::map<Device*, std::unique_ptr<EditSessions::Lease>> leases_;
};

}  // namespace vt
