#pragma once
// Device: the base of every supported device kind. It holds the HID device it claimed from
// the controller, the connection bookkeeping (attach, detach, firmware-version gate), the report
// transfers (hid_transport.cpp), the bound application paths of the five profiles, the device's
// skin pages and the firmware offer of the online update. The kind's constant facts are its
// descriptor (device_descriptor.h); behaviour that differs between kinds is one of the virtual
// operations below, grouped by concern.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QString>
#include <QStringList>

#include "device/bound_app_path.h"
#include "device/device_descriptor.h"
#include "device/device_page.h"
#include "device/device_view.h"
#include "device/hid_transport.h"
#include "platform/hid/hid_controller.h"

class QWidget;

namespace vt {

// Records owned by other parts of the program, passed through device operations.
struct KeyFunctionRecord;     // the 300-byte key-function record
struct ColourDialogSettings;  // the colour dialog's settings record
struct LightSyncRecord;       // the 48-byte light-sync record

// What a Commit reached: the device acknowledged what was written to it, and every file the
// program tried to write was written.
struct CommitResult {
    bool deviceWritten = true;
    bool filesSaved = true;
};

class Device {
  public:
    static constexpr int kProfileCount = 5;
    static constexpr int kPageCount = 4;

    explicit Device(const DeviceDescriptor& descriptor);
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The controller the device claims its HID device from (set once by the registry).
    void SetHidController(hid::HidController* controller) { controller_ = controller; }
    // Called after SelectProfile switched to another profile (set once by the registry).
    void SetProfileSwitchHandler(std::function<void()> handler) {
        profileSwitched_ = std::move(handler);
    }

    // The kind's constant facts.
    const DeviceDescriptor& Descriptor() const { return descriptor_; }

    // --- non-virtual operations --------------------------------------------------------------
    bool IsVirtual() const { return virtualDevice; }
    void SetVirtual(bool value) { virtualDevice = value; }
    bool IsOpen() const;
    bool IsAvailable(bool requireSetup) const;
    void GetProductName(QString& out) const { out = IsOpen() ? productName : QString(); }
    int UpdateConnection();
    void SelectProfile(int index);
    void SelectPage(int index);
    void DestroyPages();
    void HidePages();
    void ResetPageHover();
    // The pages a view built (index 0..3); a page replaced or destroyed goes with its skin.
    void SetPage(int index, std::unique_ptr<DevicePage> page);
    DevicePage* Page(int index) const;
    // The device's view (null before BuildPages or without a view factory).
    DeviceView* View() const { return view_.get(); }
    // Redraws the device's pages from the current profile.
    void RefreshPage();
    void ClearBoundApps();
    // The descriptor's page table: its length, and an entry's rows (-1 outside the table).
    int PageCount() const { return static_cast<int>(descriptor_.pages.size()); }
    int PageTabRow(int index) const;
    int PageCaptionRow(int index) const;
    // The claim test: the descriptor's identifiers, top-level usage page and usage, 64-byte
    // input and output reports, and the command report id among the input and output values.
    bool MatchesHidDevice(hid::HidDevice& device) const;

    // Report transfers (hid_transport.cpp).
    bool SendCommand(std::uint8_t command, std::uint16_t parameter, const std::uint8_t* data,
                     int length);
    bool GetFeatureReport(std::uint8_t reportId, std::uint8_t* data, std::uint16_t length);
    bool SetFeatureReport(std::uint8_t reportId, const std::uint8_t* data, std::uint16_t length);
    bool SendKeepAlive();
    bool DispatchInputReport(hid::HidDevice* source, std::uint8_t reportId, std::uint16_t size,
                             const std::uint8_t* data);
    bool WaitForIoSlot();
    void MarkIo();
    // The longest wait for a command's answer (5000 ms; tests shorten it).
    void SetCommandTimeout(int ms) { commandTimeoutMs_ = ms; }

    // For a request that has to end within one command's timeout: while a scope lives, once the
    // device has left a command unanswered, every later command fails at once.
    class SilenceScope {
      public:
        explicit SilenceScope(Device& device) : device_(device), outer_(device.giveUpWhenSilent_) {
            if (!outer_) device_.silent_ = false;
            device_.giveUpWhenSilent_ = true;
        }
        ~SilenceScope() { device_.giveUpWhenSilent_ = outer_; }
        SilenceScope(const SilenceScope&) = delete;
        SilenceScope& operator=(const SilenceScope&) = delete;

      private:
        Device& device_;
        bool outer_;
    };
    // Within a SilenceScope: a command went unanswered.
    bool WentSilent() const { return giveUpWhenSilent_ && silent_; }

    // Accessors of the state the registry and the windows read.
    bool IoEnabled() const { return ioEnabled; }
    bool IsBusy() const { return busy; }
    int LastResponse() const { return lastResponse; }
    void SetLastResponse(int value) { lastResponse = value; }
    std::int32_t FirmwareVersion() const { return firmwareVersion; }
    hid::HidDevice* ClaimedHidDevice() const { return hidDevice; }
    bool IsPolled() const { return polled; }
    bool IsSetupDone() const { return setupDone; }
    int ConnectGeneration() const { return connectGeneration; }
    int ActiveProfile() const { return activeProfile; }
    int HomeProfile() const { return homeProfile; }
    int CurrentProfile() const { return currentProfile; }
    int ShownPage() const { return shownPage; }
    int RequestedPage() const { return requestedPage; }
    BoundAppPath& BoundApp(int profile) { return boundApps[profile]; }

    // The firmware offer of the online update.
    const std::string& OfferedFirmwareFile() const { return offeredFirmwareFile; }
    std::int32_t OfferedFirmwareVersion() const { return offeredFirmwareVersion; }
    bool FirmwareOffered() const { return firmwareOffered; }
    void SetFirmwareOffer(const std::string& file, std::int32_t version);
    QStringList& UpdateFiles() { return updateFiles; }
    bool UpdateExcluded() const { return updateExcluded; }
    void SetUpdateExcluded(bool value) { updateExcluded = value; }

    // --- virtual operations ----------------------------------------------------------------
    virtual ~Device();

    // Connection and input reports.
    virtual void OnAttach() {}
    virtual void OnDetach() {}
    virtual bool HandleInputReport(std::uint8_t reportId, const std::uint8_t* data,
                                   std::uint16_t size);

    // Profiles, key assignments and the switch by the foreground application.
    virtual int CheckProfileIndex(int index) { return index; }
    virtual void ActivateProfile() {}
    // Apply: the current profile to the device and the files.
    virtual CommitResult Commit(bool remember);
    // The profiles as last saved: edits not applied are dropped.
    virtual void DropEdits() {}
    virtual void ResetToDefault() {}
    // The kind's profile record (its first field is the profile name); out: its bound path.
    virtual void* GetProfile(int profile, BoundAppPath** outPath);
    virtual KeyFunctionRecord* GetAssignment(int key, int profile);
    virtual BoundAppPath* GetLaunchPath(int index, std::uint8_t* outIndex);
    virtual std::uint8_t* GetSmartKeyData(int key);
    virtual int GetMacroGroup() { return -1; }
    virtual void SetMacroGroup(int group);
    virtual int MatchGamePath(int profile, const QString& path);

    // Pages, language and the main window.
    // Builds the pages; the result is non-zero on success (a kind returns its page bit mask).
    virtual int BuildPages(const std::string& skinsFolder, QWidget* owner, int left, int top);
    virtual int CheckPageIndex(int index) { return index; }
    virtual void ShowPage(int index);
    virtual int RefreshState(int windowShowing);
    virtual void OnMainWindowClose(bool exiting);
    virtual void OnWindowMoved() {}
    virtual void SetFont(const QString& fontName, int charset);
    virtual void ApplyLanguage();
    // The descriptor's device picture for the layout in use.
    virtual std::string DeviceImageFile();

    // Lighting and light sync.
    virtual void SendLightSync(const LightSyncRecord* record, bool final, bool deferred);
    virtual void ApplyLightingEdit(const ColourDialogSettings* settings);

    // Sleep and the screen lock; what they write is never stored in the profiles.
    // Ends a live preview the way closing the window does, keeping the profiles as they are.
    virtual void EndLivePreview() {}
    // Reads the device back and, where what it shows or keeps differs from the active profile as
    // saved, writes that profile again; with `sync` the device is to show the light-sync
    // lighting, which goes to it live as light sync sends it. True when anything was written.
    virtual bool RestoreActiveProfile(const LightSyncRecord* sync);
    // The active profile's lighting at brightness 0, live only.
    virtual void ShowDark() {}

    // Capabilities beyond the descriptor's: false has the main window warn when the device is
    // selected.
    virtual bool IsFullySupported() { return ready; }

    // Profile files and data files.
    virtual bool AcceptsProfileFileName(const std::string& path);
    virtual bool TransferProfileFile(bool import, int profile, const QString& path);
    virtual void DeleteDataFiles() = 0;

  protected:
    // Moves `count` bytes of device memory in chunks of at most 59 bytes, each acknowledged
    // before the next: command 3 reads (the data arrives as input reports of code 3), `command`
    // writes `data`. Stops with false at the first chunk that is not acknowledged.
    bool TransferMemory(std::uint16_t address, std::uint16_t count, const std::uint8_t* data,
                        std::uint8_t command);

    // Members, in the order the device model declares them.
    bool busy = false;
    bool ioEnabled = true;
    std::int32_t lastResponse = -1;
    std::int32_t firmwareVersion = -1;
    QString productName;
    std::uint32_t lastIoTick = 0;
    bool virtualDevice = false;
    std::int32_t connectGeneration = 0;
    std::int32_t ioGeneration = 0;
    bool ready = true;
    hid::HidDevice* hidDevice = nullptr;
    bool polled = false;
    bool setupDone = false;
    std::int32_t activeProfile = 0;
    std::int32_t homeProfile = 0;
    std::int32_t currentProfile = 0;
    std::array<BoundAppPath, kProfileCount> boundApps{};
    std::array<std::unique_ptr<DevicePage>, kPageCount> pages;
    std::unique_ptr<DeviceView> view_;
    std::int32_t shownPage = 0;
    std::int32_t requestedPage = -1;
    std::string offeredFirmwareFile;
    QStringList updateFiles;
    std::int32_t offeredFirmwareVersion = -1;
    bool firmwareOffered = false;
    bool updateExcluded = true;

  private:
    void Detach();

    const DeviceDescriptor& descriptor_;
    hid::HidController* controller_ = nullptr;
    std::function<void()> profileSwitched_;
    // Precise time of the last transfer, for the 2 ms gap (lastIoTick keeps the millisecond tick).
    std::chrono::steady_clock::time_point lastIoTime_;
    int commandTimeoutMs_ = kCommandTimeoutMs;
    bool giveUpWhenSilent_ = false;
    bool silent_ = false;
};

// Millisecond tick count of the system (monotonic; wraps like a 32-bit tick).
std::uint32_t TickCount();

}  // namespace vt
