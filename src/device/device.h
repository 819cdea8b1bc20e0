#pragma once
// Device: the base of every supported device kind. It holds the HID device it claimed from
// the controller, the connection bookkeeping (attach, detach, firmware-version gate), the report
// transfers (hid_transport.cpp), the bound application paths of the five profiles, the device's
// skin pages and the firmware offer of the online update. Everything that differs between kinds
// is one of the virtual operations below, grouped by concern.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <QString>
#include <QStringList>

#include "device/bound_app_path.h"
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

// One entry of a device's page table: language rows of the tab caption and the page caption.
struct PageTableEntry {
    std::int32_t tabRow;
    std::int32_t captionRow;
};

class Device {
  public:
    static constexpr int kProfileCount = 5;
    static constexpr int kPageCount = 4;

    Device(std::uint16_t vendor, std::uint16_t product);
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The controller the device claims its HID device from (set once by the registry).
    void SetHidController(hid::HidController* controller) { controller_ = controller; }

    // --- non-virtual operations --------------------------------------------------------------
    bool IsVirtual() const { return virtualDevice || vendorId < 0 || productId < 0; }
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
    int PageTabRow(int index);
    int PageCaptionRow(int index);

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
    virtual bool MatchesHidDevice(hid::HidDevice& device);
    virtual void OnAttach() {}
    virtual void OnDetach() {}
    virtual bool HandleInputReport(std::uint8_t reportId, const std::uint8_t* data,
                                   std::uint16_t size);
    virtual std::uint8_t CommandReportId() = 0;
    virtual std::uint8_t KeepAliveReportId() { return 0; }
    virtual std::uint16_t MinFirmwareVersion() = 0;
    virtual std::uint16_t MaxFirmwareVersion() = 0;

    // Profiles, key assignments and the switch by the foreground application.
    virtual int CheckProfileIndex(int index) { return index; }
    virtual void ActivateProfile() {}
    virtual void Commit(bool remember);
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
    virtual int GetPages(const PageTableEntry** out);
    virtual int CheckPageIndex(int index) { return index; }
    virtual void ShowPage(int index);
    virtual int RefreshState(int windowShowing);
    virtual void OnMainWindowClose(bool exiting);
    virtual void OnWindowMoved() {}
    virtual void SetFont(const QString& fontName, int charset);
    virtual void ApplyLanguage();
    virtual int DisplayNameRow() = 0;
    virtual std::string DeviceImageFile() = 0;

    // Lighting and light sync.
    virtual void SendLightSync(const LightSyncRecord* record, bool final, bool deferred);
    virtual void ApplyLightingEdit(const ColourDialogSettings* settings);
    virtual bool HasLightSync() { return true; }
    virtual int LightSyncKindMask() = 0;

    // Capabilities: what the main window and the key-function menu offer.
    virtual bool IsFullySupported() { return ready; }
    virtual bool HasSmartKey() { return false; }
    virtual bool HasLightEffectKey() { return false; }
    virtual bool HasMacroGroupSwitch() { return false; }
    virtual bool HasDpiShift() { return false; }

    // Profile files, data files and firmware.
    virtual bool AcceptsProfileFileName(const std::string& path);
    virtual bool TransferProfileFile(bool import, int profile, const QString& path);
    virtual std::string ProfileFileExtension() = 0;
    virtual std::string ProfileFileDescription() = 0;
    virtual void DeleteDataFiles() = 0;
    virtual bool SupportsFirmwareUpdate() = 0;
    virtual int BootloaderKind() = 0;
    virtual std::string FirmwareFileDescription() { return "Hex file"; }
    virtual std::string FirmwareFileMask() = 0;
    virtual std::string FirmwareFileScan() = 0;
    virtual const char* FirmwareImageName() = 0;

  protected:
    // The claim test both kinds share: identifiers, top-level usage page and usage, 64-byte
    // input and output reports, and the command report id among the input and output values.
    bool MatchesHidDeviceWith(hid::HidDevice& device, std::uint16_t usagePage);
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
    std::int32_t vendorId;
    std::int32_t productId;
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

    hid::HidController* controller_ = nullptr;
    // Precise time of the last transfer, for the 2 ms gap (lastIoTick keeps the millisecond tick).
    std::chrono::steady_clock::time_point lastIoTime_;
    int commandTimeoutMs_ = kCommandTimeoutMs;
};

// Millisecond tick count of the system (monotonic; wraps like a 32-bit tick).
std::uint32_t TickCount();

}  // namespace vt
