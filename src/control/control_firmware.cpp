// `firmware`: one update through the firmware update driver, with the driver's file checks. The
// confirmation is the client's: without --yes the driver stops where it would ask, and the
// reply carries "<device's version> -> <file's version>", with a line "downgrade" after it when
// the file's is the older. A rejected file's reply says why.

#include <filesystem>

#include "control/control_commands.h"
#include "device/device.h"
#include "device/firmware_update/firmware_update.h"
#include "device/registry/device_registry.h"
#include "device/registry/device_version.h"
#include "firmware/firmware_progress.h"

namespace vt {

// Gives both the progress lines of a running update and, through Firmware, the error text for the
// row an update ended on. A row without a case still gets a line, made from its number, so a new
// row shows up rather than vanishing.
std::string FirmwareStateText(int row) {
    switch (row) {
        case firmware::kRowInitialising:
            return "Device initialising...";
        case firmware::kRowInitialFailed:
            return "Device initialisation failed.";
        case firmware::kRowWriting:
            return "Writing data...";
        case firmware::kRowWriteFailed:
            return "Writing data failed.";
        case firmware::kRowVerifying:
            return "Verifying data...";
        case firmware::kRowVerifyFailed:
            return "Verifying data failed.";
        case firmware::kRowRestarting:
            return "Restarting the device...";
        case firmware::kRowRestartFailed:
            return "The device did not restart: unplug it and plug it in again.";
        case firmware::kRowUpdateSucceeded:
            return "Firmware update is successful.";
        default:
            return "Firmware update state " + std::to_string(row);
    }
}

namespace {

// The phrase ends the sentence that Firmware starts with "FILE: not a firmware file for the
// keyboard: ", which is why it opens in lower case and has no full stop.
std::string FileProblem(const Device& device, const firmware::FirmwareFileCheck& check) {
    const DeviceDescriptor& facts = device.Descriptor();
    using firmware::FirmwareFileVerdict;
    switch (check.verdict) {
        case FirmwareFileVerdict::kNameMismatch:
            return std::string("its name does not follow the pattern ") + facts.firmwareFileMask +
                   ".hex";
        case FirmwareFileVerdict::kChecksumMismatch:
            return "the checksum in its name does not match its contents";
        case FirmwareFileVerdict::kIdentityMismatch:
            return "its image is for another device";
        case FirmwareFileVerdict::kVersionUnsupported:
            // Needs check.version to be filled in; the accepted range is the device's own, from
            // its descriptor.
            return "its version " + FormatDeviceVersion(check.version) +
                   " is not one this program works with (" +
                   FormatDeviceVersion(facts.minFirmwareVersion) + " to " +
                   FormatDeviceVersion(facts.maxFirmwareVersion) + ")";
        // Both verdicts fall through to the text after the switch. With no default here, compiler
        // warnings about unhandled enumerators can point out a verdict added later.
        case FirmwareFileVerdict::kUnreadable:
        case FirmwareFileVerdict::kAccepted:
            break;
    }
    return "it cannot be read as a HEX file";
}

// Answers the driver's questions from what the request already settled, so nothing waits for a
// user, and keeps what the driver reports in the public fields. Firmware reads those once
// RunFirmwareUpdate has returned.
class ToolFirmwareUi : public FirmwareUpdateUi {
  public:
    ToolFirmwareUi(std::filesystem::path file, bool confirmed, const ControlHooks& hooks)
        : file_(std::move(file)), confirmed_(confirmed), hooks_(hooks) {}

    std::optional<std::filesystem::path> ChooseFirmwareFile(const std::string&,
                                                            const std::string&) override {
        return file_;
    }
    void ShowFirmwareFileName(const std::filesystem::path&) override {}
    bool ConfirmFirmwareUpdate(const Device&, std::uint16_t version) override {
        // Set just when the answer is no, so a filled toConfirm means the run came as far as the
        // question and was declined for lack of --yes.
        if (!confirmed_) toConfirm = version;
        return confirmed_;
    }
    // Records nothing: Firmware finds a downgrade itself by comparing toConfirm with the device's
    // version.
    bool ConfirmDowngrade(const Device&, std::uint16_t) override { return confirmed_; }
    void ShowFirmwareFileError(const Device& device,
                               const firmware::FirmwareFileCheck& check) override {
        // Stored as text at once, so the check need not outlive this call.
        fileError = FileProblem(device, check);
    }
    void ShowUpdateState(int row) override {
        const std::string line = FirmwareStateText(row);
        // A line goes to one place: to the hook if there is one and it returns true, otherwise
        // into lines, which becomes the reply's output. The hook is tested before it is called.
        if (!hooks_.stateLine || !hooks_.stateLine(line)) lines += line + "\n";
    }
    void ShowUpdateProgress(int minimum, int maximum, int value) override {
        // Progress has no fallback as state lines have; without a hook it is dropped.
        if (hooks_.progress) hooks_.progress(minimum, maximum, value);
    }

    std::optional<std::uint16_t> toConfirm;
    std::optional<std::string> fileError;
    std::string lines;

  private:
    std::filesystem::path file_;
    bool confirmed_;
    // A reference, so the hooks must outlive this object. Firmware passes its own member to a
    // local, which meets that.
    const ControlHooks& hooks_;
};

}  // namespace

// Checks run from the cheapest to the costliest: the words, the device, its support for updates,
// the file, then a running update. Each returns before the driver is started.
control::Reply ControlCommands::Firmware(const CommandWords& words) {
    if (words.positional.size() != 2) return Usage("usage: firmware DEVICE FILE [--yes]");
    const int index = DeviceIndex(registry_, words.positional[0]);
    if (index < 0) return Usage("no device " + words.positional[0]);
    Device& device = *registry_.DeviceAt(index);
    const std::string& file = words.positional[1];
    if (!device.Descriptor().supportsFirmwareUpdate)
        return Failure("the " + KindName(device) + " takes no firmware updates");
    if (!firmware_) return Failure("no device access for a firmware update");
    // With an error_code the test returns false instead of throwing when the path cannot be
    // examined. A directory is refused as well.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return Failure(file + ": no such file");
    if (firmware_->IsUpdating()) return Failure("another firmware update is running");

    ToolFirmwareUi ui(file, words.Flag("--yes"), hooks_);
    const int result = firmware_->RunFirmwareUpdate(device, ui);
    // Looked at before result, because a declined question is a request for confirmation and not a
    // failure.
    if (ui.toConfirm) {
        const auto current = static_cast<std::uint16_t>(device.FirmwareVersion());
        // The comparison is strict: a file with the device's own version still asks for
        // confirmation but gets no "downgrade" line.
        return {kStatusConfirm,
                FormatDeviceVersion(current) + " -> " + FormatDeviceVersion(*ui.toConfirm) + "\n" +
                    (*ui.toConfirm < current ? "downgrade\n" : ""),
                {}};
    }
    // Comes before the kRejected test so that the specific reason wins; the shorter message below
    // serves a rejection that left no text.
    if (ui.fileError)
        return Failure(file + ": not a firmware file for the " + KindName(device) + ": " +
                       *ui.fileError);
    if (result == FirmwareUpdateDriver::kRejected)
        return Failure(file + ": not a firmware file for the " + KindName(device));
    if (result == FirmwareUpdateDriver::kNoFile) return Failure(file + ": cannot be used");
    control::Reply reply{kStatusOk, ui.lines, {}};
    // Success is judged by the last state row, not by result. On any other row the reply keeps the
    // collected lines in its output and adds that row's text as the error.
    if (firmware_->LastStateRow() != firmware::kRowUpdateSucceeded) {
        reply.status = kStatusFailed;
        reply.err = FirmwareStateText(firmware_->LastStateRow()) + "\n";
    }
    // Reached after a failed update as well as a successful one; the early returns above skip it.
    if (hooks_.refreshWindow) hooks_.refreshWindow();
    return reply;
}

}  // namespace vt
