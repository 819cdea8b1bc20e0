/*
 * Words the verdict of a firmware file check for the user, and tells the language rows that report
 * a failure from ordinary state rows.
 */
#include "ui/update/firmware_file_problem.h"

#include "device/device.h"
#include "device/registry/device_version.h"
#include "firmware/firmware_progress.h"
#include "ui/lang/lang_text.h"
#include "ui/update/update_rows.h"
#include "update/update_rows.h"

namespace vt {

QString FirmwareFileProblem(const Device& device, const firmware::FirmwareFileCheck& check) {
    const DeviceDescriptor& facts = device.Descriptor();
    using firmware::FirmwareFileVerdict;
    switch (check.verdict) {
        case FirmwareFileVerdict::kNameMismatch:
            return LangText(kRowFileNamePattern) + QLatin1Char(' ') +
                   QString::fromLatin1(facts.firmwareFileMask) + QStringLiteral(".hex");
        case FirmwareFileVerdict::kChecksumMismatch:
            return LangText(kRowFileChecksum);
        case FirmwareFileVerdict::kIdentityMismatch:
            return LangText(kRowFileNotForDevice);
        // The supported range comes first and the file's own version last, as in " 1.10 - 1.40
        // (1.50)" for a file that is too new.
        case FirmwareFileVerdict::kVersionUnsupported:
            return LangText(kRowFileVersion) +
                   QStringLiteral(" %1 - %2 (%3)")
                       .arg(QString::fromStdString(FormatDeviceVersion(facts.minFirmwareVersion)),
                            QString::fromStdString(FormatDeviceVersion(facts.maxFirmwareVersion)),
                            QString::fromStdString(FormatDeviceVersion(check.version)));
        // Both leave the switch for the text below it, so ask only about a rejected file: an
        // accepted one would be called unreadable too.
        case FirmwareFileVerdict::kUnreadable:
        case FirmwareFileVerdict::kAccepted:
            break;
    }
    return LangText(kRowFileUnreadable);
}

// A row that is not listed here counts as an ordinary state and leaves the progress bar where it
// stands, so a new failure row has to be added to the list.
bool IsFailureRow(int row) {
    switch (row) {
        case kRowFileError:
        case update::kRowDownloadFailed:
        case update::kRowSetupFailed:
        case update::kRowConnectionFailed:
        case update::kRowSignatureFailed:
        case firmware::kRowInitialFailed:
        case firmware::kRowWriteFailed:
        case firmware::kRowVerifyFailed:
        case firmware::kRowRestartFailed:
            return true;
        default:
            return false;
    }
}

}  // namespace vt
