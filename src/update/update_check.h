#pragma once
// UpdateCheck: the online update's state and its check. A check reads the server folder's
// listing, recognises the installer and the devices' firmware files by name, reads the release
// notes, and reports the number of newer items. A failed listing is retried (three times, 10 s
// apart). Downloads go through the same object, so checks and downloads never overlap; every
// downloaded file is checked against its detached signature before it is handed on.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "update/bounded_fetch.h"
#include "update/minisign.h"
#include "update/update_names.h"
#include "update/update_settings.h"

namespace vt {

class Device;
class DeviceRegistry;

class UpdateCheck : public QObject {
    Q_OBJECT
  public:
    static constexpr int kRetries = 3;

    enum class DownloadResult { kDone, kFailed, kBadSignature };

    UpdateCheck(const UpdateSettings& settings, DeviceRegistry* registry,
                QObject* parent = nullptr);
    ~UpdateCheck() override;

    // Starts a check; false when checks are off, a check or download is running, or a run is
    // busy (the run's own checks pass run = true).
    bool CheckForUpdates(bool run = false);
    bool Busy() const;
    // An update or download run is busy: from its first check to its last item no other check
    // starts (one would clear the listing the run's next downloads need).
    void SetRunBusy(bool busy) { runBusy_ = busy; }
    bool RunBusy() const { return runBusy_; }
    // The last check ended without a usable listing or notes.
    bool Failed() const { return failed_; }
    // Stops everything; no retry starts after this.
    void SetTerminating();

    // The installer offer.
    bool SoftwareUpdate() const { return softwareUpdate_; }
    const std::string& NewestInstaller() const { return newestInstaller_; }
    const update::Version& NewestVersion() const { return newestVersion_; }
    bool SoftwareExcluded() const { return softwareExcluded_; }
    void SetSoftwareExcluded(bool value) { softwareExcluded_ = value; }
    // 1 for a newer installer plus 1 for every device with a firmware offer.
    int UpdateCount() const;
    // The devices with a firmware offer, in registry order.
    std::vector<Device*> OfferedDevices() const;
    // Notes of a row (device null = the installer) for a language code, English as fallback.
    QString ReleaseNotes(const Device* device, const QString& language) const;

    // Downloads one file of the last listing with its signature, waiting (events run meanwhile).
    // The signature must be by the key and name the file. progress gets received and total
    // bytes; signature (when given) the signature file of a verified download.
    DownloadResult Download(const std::string& name, QByteArray& out,
                            const std::function<void(qint64, qint64)>& progress,
                            QByteArray* signature = nullptr);
    // Stops a running download (it fails).
    void AbortDownload();

    int RetriesLeft() const { return retries_; }
    const UpdateSettings& Settings() const { return settings_; }

  signals:
    void updateCountChanged(int count);
    // A check ended (listing and, when listed, notes).
    void checkEnded();

  private:
    QUrl FileUrl(const std::string& name) const;
    update::BoundedFetch::Limits Limits(std::uint64_t maxBytes, std::uint64_t expected) const;
    void Replace(std::unique_ptr<update::BoundedFetch>& slot, const QUrl& url,
                 const update::BoundedFetch::Limits& limits);
    void ListingArrived();
    void NotesArrived();
    void ListingClosed();
    void ConsiderEntry(const std::string& name);
    void OfferFirmware(const std::string& name);
    void ReportCount();
    void RetryTick();

    UpdateSettings settings_;
    DeviceRegistry* registry_;
    QNetworkAccessManager network_;
    QTimer retryTimer_;
    QUrl folderUrl_;
    std::string host_;
    std::optional<update::MinisignKey> key_;
    // Made only with an extra CA file: a TLS configuration loads the TLS backend.
    std::optional<QSslConfiguration> tls_;

    std::unique_ptr<update::BoundedFetch> listingFetch_;
    std::unique_ptr<update::BoundedFetch> notesFetch_;
    std::unique_ptr<update::BoundedFetch> downloadFetch_;
    std::map<std::string, std::uint64_t> sizes_;
    std::vector<std::string> notes_;
    update::Version newestVersion_{};
    std::string newestInstaller_;
    bool softwareUpdate_ = false;
    bool softwareExcluded_ = true;
    bool busyDownload_ = false;
    bool runBusy_ = false;
    bool notesPending_ = false;
    bool failed_ = false;
    bool terminating_ = false;
    int retries_ = kRetries;
};

}  // namespace vt
