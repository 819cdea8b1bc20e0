#pragma once
// The services through which a bootloader engine reports to the firmware update driver: the
// state text (a language row), the progress bar and the writing flag that makes the device's
// own report traffic stand aside.

namespace vt::firmware {

// Language rows of the states an update passes through.
enum StateRow : int {
    kRowInitialising = 285,     // "Device initial..."
    kRowInitialFailed = 286,    // "Device initial failed!"
    kRowWriting = 287,          // "Data written in ..."
    kRowWriteFailed = 288,      // "Data write failed!"
    kRowVerifying = 289,        // "Data Verification ..."
    kRowVerifyFailed = 290,     // "Data validation failed!"
    kRowRestarting = 291,       // "Device reboot..."
    kRowRestartFailed = 292,    // "Device restart failed, please manually insert the device!"
    kRowUpdateSucceeded = 293,  // "Firmware update is successful."
};

class FirmwareProgress {
  public:
    virtual ~FirmwareProgress() = default;
    virtual void SetStateRow(int row) = 0;
    virtual void SetProgressRange(int minimum, int maximum, int value) = 0;
    virtual void SetProgress(int position) = 0;
    virtual void AdvanceProgress(int delta) = 0;
    virtual void CompleteProgress() = 0;
    virtual void SetFirmwareWriting(bool writing) = 0;
    // The engine waits without a time limit and writes nothing meanwhile (kind 2's waits for its
    // bootloader and for the restarted pad): the user may cancel, which the link then reports as
    // Terminating().
    virtual void SetCancellable(bool cancellable) { static_cast<void>(cancellable); }
};

}  // namespace vt::firmware
