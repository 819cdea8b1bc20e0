/*
 * Reads the update server's folder listing, turns the names in it into an installer offer and
 * firmware offers, and fetches single files together with their signatures. A check is driven by
 * finished signals: CheckForUpdates starts the listing fetch, ListingArrived sorts the entries and
 * may start the notes fetch, and checkEnded comes from the notes step if notes were listed, else
 * from the listing step. Download instead waits in place while events run, and takes only names
 * that the last listing left in sizes_. Busy() keeps a new check from clearing that map under a
 * running download.
 */
#include "update/update_check.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <cstring>

#include "device/device.h"
#include "device/registry/device_registry.h"
#include "firmware/firmware_file_check.h"
#include "update/bounded_fetch.h"
#include "update/listing.h"
#include "update/release_notes.h"

namespace vt {

namespace {

constexpr const char* kNotesFile = "VersionList.txt";
constexpr const char* kSignatureSuffix = ".minisig";

update::Version OwnVersion(const QString& text) {
    QString padded = text;
    while (padded.count(QLatin1Char('.')) < 3) padded += QStringLiteral(".0");
    return update::ParseVersion(padded.toStdString()).value_or(update::Version{});
}

bool EndsWithNoCase(const std::string& name, std::string_view suffix) {
    // The size test must come first: std::equal walks back over the whole suffix and would run
    // past the start of a shorter name.
    return name.size() >= suffix.size() &&
           std::equal(suffix.rbegin(), suffix.rend(), name.rbegin(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// The notes file's lines as UTF-8: UTF-16 or UTF-8 by byte-order mark, else UTF-8 when valid
// and Latin-1 when not.
std::vector<std::string> DecodeLines(const QByteArray& data) {
    QString text;
    if (const auto bom = QStringConverter::encodingForData(data)) {
        QStringDecoder decoder(*bom);
        text = decoder.decode(data);
    } else {
        QStringDecoder utf8(QStringConverter::Utf8);
        text = utf8.decode(data);
        // Latin-1 accepts any bytes, so it can only be the second try: it would also take valid
        // UTF-8 and garble it.
        if (utf8.hasError()) text = QString::fromLatin1(data);
    }
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    std::vector<std::string> lines;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        lines.push_back(line.toString().toStdString());
    }
    return lines;
}

}  // namespace

UpdateCheck::UpdateCheck(const UpdateSettings& settings, DeviceRegistry* registry, QObject* parent)
    : QObject(parent),
      settings_(settings),
      registry_(registry),
      newestVersion_(OwnVersion(settings.ownVersion)) {
    const QUrl server(settings.server.trimmed());
    if (server.isValid() && !server.host().isEmpty() &&
        (server.scheme() == QLatin1String("https") || server.scheme() == QLatin1String("http"))) {
        // Set only for an http or https address with a host; otherwise it stays empty and
        // CheckForUpdates refuses to start. The path replaces one given in the setting and ends in
        // "/", which FileUrl needs to append a name.
        folderUrl_ = server;
        folderUrl_.setPath(QString::fromLatin1(kUpdateFolder) +
                           (settings.beta ? QStringLiteral("Beta/") : QString()));
        host_ = server.host().toStdString();
    }
    // Empty when the setting does not parse. Checks still work then, but no download can pass its
    // signature test.
    key_ = update::ParseMinisignKey(settings.publicKey.toStdString());
    if (!settings.extraCaFile.isEmpty()) {
        // Starts from the default configuration so that the extra authority is added to the
        // system's and does not replace them.
        tls_ = QSslConfiguration::defaultConfiguration();
        tls_->addCaCertificates(QSslCertificate::fromPath(settings.extraCaFile));
    }
    retryTimer_.setSingleShot(true);
    retryTimer_.setInterval(settings.retryIntervalMs);
    connect(&retryTimer_, &QTimer::timeout, this, &UpdateCheck::RetryTick);
}

UpdateCheck::~UpdateCheck() = default;

void UpdateCheck::Replace(std::unique_ptr<update::BoundedFetch>& slot, const QUrl& url,
                          const update::BoundedFetch::Limits& limits) {
    // The old fetch may be the one whose signal is being handled: it goes once that returns.
    if (slot) {
        slot->Abort();
        // release() gives up ownership before deleteLater, or the slot's next assignment would
        // delete the object a second time.
        slot.release()->deleteLater();
    }
    slot = std::make_unique<update::BoundedFetch>(network_, url, limits);
}

// busyDownload_ is tested, not downloadFetch_, because a download stays busy between its two
// fetches and while the signature is verified.
bool UpdateCheck::Busy() const {
    return (listingFetch_ && listingFetch_->Running()) || (notesFetch_ && notesFetch_->Running()) ||
           busyDownload_;
}

void UpdateCheck::SetTerminating() {
    // Set before the aborts, so that whatever they set off already sees it and ListingClosed
    // starts no new retry.
    terminating_ = true;
    retryTimer_.stop();
    if (listingFetch_) listingFetch_->Abort();
    if (notesFetch_) notesFetch_->Abort();
    AbortDownload();
}

// Reading the path decoded and writing it back in decoded mode belong together: a listed
// "a%20b.hex" is requested as "a%2520b.hex", not as "a b.hex".
QUrl UpdateCheck::FileUrl(const std::string& name) const {
    QUrl url = folderUrl_;
    // Taken literally: a "%", "?" or "#" in a listed name is part of the name.
    url.setPath(folderUrl_.path(QUrl::FullyDecoded) + QString::fromStdString(name),
                QUrl::DecodedMode);
    return url;
}

update::BoundedFetch::Limits UpdateCheck::Limits(std::uint64_t maxBytes,
                                                 std::uint64_t expected) const {
    return {maxBytes, expected, settings_.timeoutMs, tls_ ? &*tls_ : nullptr};
}

bool UpdateCheck::CheckForUpdates(bool run) {
    // Offers already found are kept by a new check; only the notes, the sizes and the result flags
    // start afresh. Until the new listing arrives, Download therefore fails for every name.
    if (folderUrl_.isEmpty() || terminating_ || Busy() || (runBusy_ && !run)) return false;
    notes_.clear();
    sizes_.clear();
    failed_ = false;
    notesPending_ = false;
    Replace(listingFetch_, folderUrl_, Limits(update::kMaxListingBytes, 0));
    connect(listingFetch_.get(), &update::BoundedFetch::finished, this,
            &UpdateCheck::ListingArrived);
    return true;
}

void UpdateCheck::ListingArrived() {
    const QByteArray& data = listingFetch_->Data();
    const auto entries =
        listingFetch_->Succeeded()
            ? update::ParseListing(std::string_view(data.constData(), data.size()), host_)
            : std::nullopt;
    if (!entries) {
        // A failed fetch and an unreadable listing end alike. No notes are pending here, so
        // ListingClosed ends the check at once.
        failed_ = true;
    } else {
        for (const auto& entry : *entries) {
            sizes_[entry.name] = entry.size;
            ConsiderEntry(entry.name);
        }
        // With notes on their way the count waits for NotesArrived, so that the texts are there
        // when it is announced.
        if (!notesPending_) ReportCount();
    }
    ListingClosed();
}

void UpdateCheck::ConsiderEntry(const std::string& name) {
    if (EndsWithNoCase(name, kSignatureSuffix)) return;
    // The ending plus an equal length make a whole-name comparison without case: "versionlist.txt"
    // matches, "Old VersionList.txt" does not.
    if (EndsWithNoCase(name, kNotesFile) && name.size() == std::strlen(kNotesFile)) {
        notesPending_ = true;
        Replace(notesFetch_, FileUrl(name), Limits(update::kMaxListingBytes, 0));
        connect(notesFetch_.get(), &update::BoundedFetch::finished, this,
                &UpdateCheck::NotesArrived);
        return;
    }
    if (const auto version = update::ScanInstallerName(name, settings_.demo)) {
        // newestVersion_ starts as the program's own version and rises with each find, so the
        // order of the listing does not matter and a repeated check finds nothing newer in the
        // same file.
        if (update::IsNewer(*version, newestVersion_)) {
            newestVersion_ = *version;
            newestInstaller_ = name;
            softwareUpdate_ = true;
        }
        return;
    }
    OfferFirmware(name);
}

void UpdateCheck::OfferFirmware(const std::string& name) {
    if (registry_ == nullptr || !EndsWithNoCase(name, ".hex")) return;
    // The first available, updatable device whose scan accepts the name settles it, even if the
    // version then leads to no offer.
    for (int i = 0; i < registry_->DeviceCount(); ++i) {
        Device* device = registry_->DeviceAt(i);
        const DeviceDescriptor& facts = device->Descriptor();
        if (!device->IsAvailable(true) || !facts.supportsFirmwareUpdate) continue;
        const auto fields = firmware::ScanFirmwareName(name, facts.firmwareFileScan);
        if (!fields) continue;
        const int v = fields->version;
        // The version must lie in the device's range and be above the installed one. The name test
        // keeps a repeated check from setting the same offer again.
        if (v >= facts.minFirmwareVersion && v <= facts.maxFirmwareVersion &&
            v > device->FirmwareVersion() && name != device->OfferedFirmwareFile())
            device->SetFirmwareOffer(name, v);
        return;
    }
}

void UpdateCheck::NotesArrived() {
    notesPending_ = false;
    if (notesFetch_->Succeeded()) {
        notes_ = DecodeLines(notesFetch_->Data());
        ReportCount();
    } else {
        failed_ = true;
    }
    emit checkEnded();
}

void UpdateCheck::ListingClosed() {
    retryTimer_.stop();
    // Only a failed listing gets here with failed_ set; a notes failure comes later and starts no
    // retry. With three retries left, a listing that keeps failing is fetched four times in all.
    // The first success sets the rest to 0.
    if (failed_ && !terminating_ && retries_ > 0)
        retryTimer_.start();
    else
        retries_ = 0;
    if (!notesPending_) emit checkEnded();
}

void UpdateCheck::RetryTick() {
    // A retry is used up only when its check really started.
    if (retries_ > 0 && CheckForUpdates()) --retries_;
}

int UpdateCheck::UpdateCount() const {
    // An offer counts even if the user has excluded it from the run.
    return (softwareUpdate_ ? 1 : 0) + static_cast<int>(OfferedDevices().size());
}

std::vector<Device*> UpdateCheck::OfferedDevices() const {
    std::vector<Device*> devices;
    if (registry_ == nullptr) return devices;
    for (int i = 0; i < registry_->DeviceCount(); ++i)
        if (registry_->DeviceAt(i)->FirmwareOffered()) devices.push_back(registry_->DeviceAt(i));
    return devices;
}

void UpdateCheck::ReportCount() {
    emit updateCountChanged(UpdateCount());
}

QString UpdateCheck::ReleaseNotes(const Device* device, const QString& language) const {
    // The installer's notes are looked up under the name without "DEMO " in either mode. While
    // nothing newer is known, that is the name for the program's own version.
    const std::string key = device != nullptr ? device->OfferedFirmwareFile()
                                              : update::InstallerName(newestVersion_, false);
    return QString::fromStdString(update::ReleaseNotes(notes_, key, language.toStdString()));
}

UpdateCheck::DownloadResult UpdateCheck::Download(
    const std::string& name, QByteArray& out, const std::function<void(qint64, qint64)>& progress,
    QByteArray* signatureOut) {
    out.clear();
    if (signatureOut != nullptr) signatureOut->clear();
    const auto size = sizes_.find(name);
    // The name must come from the last listing, which also gives the expected size, and must be a
    // plain file name. Both outputs are already empty here and are filled only on kDone.
    if (busyDownload_ || terminating_ || size == sizes_.end() || !update::IsPlainFileName(name))
        return DownloadResult::kFailed;
    busyDownload_ = true;
    downloadFetch_ = std::make_unique<update::BoundedFetch>(
        network_, FileUrl(name), Limits(update::kMaxDownloadBytes, size->second));
    // Connected to the file's fetch alone, so the signature's fetch does not move the bar.
    if (progress) connect(downloadFetch_.get(), &update::BoundedFetch::progress, this, progress);
    const bool fetched = update::WaitForFetch(*downloadFetch_);
    // Copied now because the signature's fetch replaces the object that holds the bytes.
    const QByteArray data = downloadFetch_->Data();
    DownloadResult result = DownloadResult::kFailed;
    if (fetched && !terminating_) {
        downloadFetch_ = std::make_unique<update::BoundedFetch>(
            network_, FileUrl(name + kSignatureSuffix), Limits(update::kMaxSignatureBytes, 0));
        const bool signatureFetched = update::WaitForFetch(*downloadFetch_);
        const QByteArray signature = downloadFetch_->Data();
        // A signature that could not be fetched, or a missing key, is treated as a malformed one,
        // so the caller gets kBadSignature and no data.
        const auto verdict =
            signatureFetched && key_
                ? update::VerifyMinisignFile(
                      {reinterpret_cast<const std::uint8_t*>(data.constData()),
                       static_cast<std::size_t>(data.size())},
                      std::string_view(signature.constData(), signature.size()), *key_, name)
                : update::SignatureVerdict::kMalformed;
        if (verdict == update::SignatureVerdict::kValid && !terminating_) {
            out = data;
            if (signatureOut != nullptr) *signatureOut = signature;
            result = DownloadResult::kDone;
        } else {
            result = DownloadResult::kBadSignature;
        }
    }
    downloadFetch_.reset();
    busyDownload_ = false;
    return result;
}

void UpdateCheck::AbortDownload() {
    if (downloadFetch_) downloadFetch_->Abort();
}

}  // namespace vt
