#pragma once
// The firmware update driver: the one update that may run at a time. It takes a device object
// and a file (chosen by the user or downloaded), checks the file, asks for confirmation, and
// runs the bootloader engine of the device's kind over the program's HID controller. While it
// runs, Runtime() says so: the device counts as present while it is a bootloader, and its own
// report traffic stands aside while the engine writes. The registry hands the engine every
// hot-plug change and input report. While the engine runs, the platform is asked to keep the
// machine from sleeping or shutting down.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/registry/registry_host.h"
#include "firmware/firmware_file_check.h"
#include "firmware/firmware_progress.h"

namespace vt {

class Device;
class DeviceRegistry;
struct DeviceDescriptor;
namespace hid {
class HidController;
}

// What the driver asks of the window that started the update.
class FirmwareUpdateUi {
  public:
    virtual ~FirmwareUpdateUi() = default;
    // The open dialog with the device's filter; nullopt when cancelled.
    virtual std::optional<std::filesystem::path> ChooseFirmwareFile(const std::string& description,
                                                                    const std::string& mask) = 0;
    // The chosen file's name, shown once it is known.
    virtual void ShowFirmwareFileName(const std::filesystem::path& file) = 0;
    // Asks before a local file is written ("current -> version"); true only for OK.
    virtual bool ConfirmFirmwareUpdate(const Device& device, std::uint16_t version) = 0;
    // Asked once more, after ConfirmFirmwareUpdate, when the file's version is older than the
    // device's; true only for OK.
    virtual bool ConfirmDowngrade(const Device& device, std::uint16_t version) = 0;
    // The file was rejected; check says why.
    virtual void ShowFirmwareFileError(const Device& device,
                                       const firmware::FirmwareFileCheck& check) = 0;
    // Progress of the running update.
    virtual void ShowUpdateState(int row) = 0;
    virtual void ShowUpdateProgress(int minimum, int maximum, int value) = 0;
    // The update waits without a time limit and writes nothing meanwhile: CancelUpdate may be
    // offered until this is called again with false.
    virtual void ShowUpdateCancellable(bool cancellable) { static_cast<void>(cancellable); }
};

// The view of runs that write only downloaded files: no file is chosen, named or confirmed there.
class DownloadedFirmwareUi : public FirmwareUpdateUi {
  public:
    std::optional<std::filesystem::path> ChooseFirmwareFile(const std::string&,
                                                            const std::string&) override {
        return std::nullopt;
    }
    void ShowFirmwareFileName(const std::filesystem::path&) override {}
    bool ConfirmFirmwareUpdate(const Device&, std::uint16_t) override { return false; }
    bool ConfirmDowngrade(const Device&, std::uint16_t) override { return false; }
};

// The file tests of a device kind.
firmware::FirmwareFileRules FirmwareFileRulesOf(const DeviceDescriptor& facts);

// A file the online update downloaded: its name and its HEX text lines.
struct DownloadedFirmware {
    std::filesystem::path fileName;
    std::vector<std::string> lines;
};

class FirmwareUpdateDriver final : public HidEventListener, private firmware::FirmwareProgress {
  public:
    static constexpr int kNoFile = -1;
    static constexpr int kRejected = 1;
    static constexpr int kDone = 0;  // ran, or the user declined

    FirmwareUpdateDriver(DeviceRegistry& registry, hid::HidController& controller);
    ~FirmwareUpdateDriver() override;
    FirmwareUpdateDriver(const FirmwareUpdateDriver&) = delete;
    FirmwareUpdateDriver& operator=(const FirmwareUpdateDriver&) = delete;

    // Runs one update of device (a downloaded file is written without asking); returns kNoFile,
    // kRejected or kDone. Refused (kNoFile) while another update runs. Only a file that passes
    // the device's file tests (firmware_file_check.h) is written.
    int RunFirmwareUpdate(Device& device, FirmwareUpdateUi& ui,
                          const DownloadedFirmware* downloaded = nullptr);

    bool IsUpdating() const;
    bool IsWriting() const;
    // Ends the running update's current wait when it may be cancelled (see FirmwareUpdateUi);
    // the device stays where it is (in its bootloader) for a later update. Otherwise nothing.
    void CancelUpdate();
    bool IsCancellable() const { return cancellable_; }
    // A device whose bootloader is on the bus while the device itself is not, with no update
    // running (an update was cut short); null when there is none.
    Device* DeviceWaitingInBootloader() const;
    // The last update's final state row (0 before any).
    int LastStateRow() const { return lastRow_; }
    // Told every state row of every update beside its window (those who watch the devices).
    using StateListener = std::function<void(const Device& device, int row)>;
    void SetStateListener(StateListener listener) { stateListener_ = std::move(listener); }

    void OnHidDeviceChange() override;
    void OnHidInputReport(hid::HidDevice* source, std::uint8_t reportId, const std::uint8_t* data,
                          std::uint16_t size) override;

  private:
    class Session;

    void SetStateRow(int row) override;
    void SetProgressRange(int minimum, int maximum, int value) override;
    void SetProgress(int position) override;
    void AdvanceProgress(int delta) override;
    void CompleteProgress() override;
    void SetFirmwareWriting(bool writing) override;
    void SetCancellable(bool cancellable) override;

    DeviceRegistry& registry_;
    hid::HidController& controller_;
    FirmwareUpdateUi* ui_ = nullptr;
    StateListener stateListener_;
    Session* session_ = nullptr;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    int lastRow_ = 0;
    bool cancellable_ = false;
    bool cancelRequested_ = false;
};

}  // namespace vt
