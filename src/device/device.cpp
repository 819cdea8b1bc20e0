/*
 * Keeps a device's connection, profile and page state and supplies the default behaviour for kinds
 * that do not override it. UpdateConnection drives the connection: it lets go of an unplugged HID
 * device, claims a matching one, applies the firmware-version gate and calls OnAttach.
 * SelectProfile and SelectPage pass the index through the kind's own check before they store it.
 * Pages are owned here but built through the view, which BuildPages creates when there is none
 * yet.
 */
#include "device/device.h"

#include <algorithm>

#include "device/device_runtime.h"

namespace vt {

std::uint32_t TickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count wraps after about 49.7 days; take differences
    // in unsigned arithmetic.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// The descriptor is held by reference and must outlive the device.
Device::Device(const DeviceDescriptor& descriptor)
    : lastIoTick(TickCount()),
      descriptor_(descriptor),
      lastIoTime_(std::chrono::steady_clock::now()) {}

Device::~Device() {
    view_.reset();
    DestroyPages();
    updateFiles.clear();
}

bool Device::IsOpen() const {
    return hidDevice && hidDevice->IsPluggedIn() && hidDevice->IsCheckedOut();
}

bool Device::IsAvailable(bool requireSetup) const {
    const DeviceRuntime& runtime = Runtime();
    // The device being updated stays available even while it is closed. During an update, another
    // device must still be open or virtual, but its setup is no longer required.
    const bool updating = runtime.firmwareUpdateRunning && runtime.firmwareDevice == this;
    if (!updating && !IsVirtual() && !IsOpen()) return false;
    if (runtime.firmwareUpdateRunning || !requireSetup) return true;
    return setupDone;
}

void Device::SetFirmwareOffer(const std::string& file, std::int32_t version) {
    offeredFirmwareFile = file;
    offeredFirmwareVersion = version;
    // An empty file name withdraws the offer.
    firmwareOffered = !file.empty();
}

void Device::Detach() {
    // The HID device goes back to the controller before the pointer is dropped. OnDetach runs
    // after the resets below, so a kind finds hidDevice null and the bound paths empty there.
    if (controller_) controller_->CheckIn(hidDevice);
    hidDevice = nullptr;
    firmwareVersion = -1;
    productName.clear();
    setupDone = false;
    busy = false;
    updateExcluded = true;
    offeredFirmwareFile.clear();
    offeredFirmwareVersion = -1;
    firmwareOffered = false;
    updateFiles.clear();
    ClearBoundApps();
    OnDetach();
    MarkIo();
}

// Returns 1 after an attach, -1 after a loss and 0 when nothing changed. A loss and a new claim
// can fall into one call, which then returns 1.
int Device::UpdateConnection() {
    if (Runtime().terminating) return 0;
    int result = 0;
    if (hidDevice && hidDevice->IsCheckedOut() && !hidDevice->IsPluggedIn()) {
        Detach();
        result = -1;
    }
    if (hidDevice) return result;

    if (controller_)
        hidDevice = controller_->CheckOutByCallback(
            [this](hid::HidDevice& candidate) { return MatchesHidDevice(candidate); });
    const bool open = IsOpen();
    // A virtual device goes on without a HID device; any other kind has to wait for a later call.
    if (!IsVirtual() && !open) return result;

    if (open) {
        ++connectGeneration;
        MarkIo();
        busy = false;
        const hid::HidDeviceInfo& info = hidDevice->Info();
        firmwareVersion = info.version;
        productName = info.productString;
        // Both limits are inclusive. A version outside them still keeps the claim and reaches
        // OnAttach, but with ioEnabled false, so the flag must be set before that call.
        ioEnabled = descriptor_.minFirmwareVersion <= info.version &&
                    info.version <= descriptor_.maxFirmwareVersion;
    } else {
        ioEnabled = true;
    }
    ClearBoundApps();
    OnAttach();
    if (open) SendKeepAlive();
    polled = true;
    return 1;
}

void Device::SelectProfile(int index) {
    // The kind may replace the index or refuse it by returning one outside 0..4.
    index = CheckProfileIndex(index);
    if (index < 0 || index >= kProfileCount) return;
    const bool switched = index != currentProfile;
    currentProfile = index;
    // Runs even when the profile was already current, which lets RefreshState load it again; the
    // handler is called for a real change only, once the new profile is active.
    ActivateProfile();
    if (switched && profileSwitched_) profileSwitched_();
}

void Device::SelectPage(int index) {
    index = CheckPageIndex(index);
    if (index < 0) return;
    // Recorded even if no page can be shown, whereas shownPage changes only once the page exists.
    requestedPage = index;
    // Pages are built on first selection, so the slot is tested again below in case the build left
    // it empty.
    if (index < kPageCount && !pages[index] && view_) view_->BuildPage(index);
    if (index < kPageCount && pages[index]) {
        for (int other = 0; other < kPageCount; ++other)
            if (other != index && pages[other]) pages[other]->Hide();
        pages[index]->Show();
        shownPage = index;
        ShowPage(index);
    }
}

void Device::DestroyPages() {
    for (auto& page : pages) page.reset();
}

void Device::HidePages() {
    for (auto& page : pages)
        if (page) page->Hide();
}

void Device::SetPage(int index, std::unique_ptr<DevicePage> page) {
    // Takes ownership: the page previously in the slot is destroyed, and with an index outside the
    // table the new page is destroyed on return.
    if (index >= 0 && index < kPageCount) pages[static_cast<std::size_t>(index)] = std::move(page);
}

DevicePage* Device::Page(int index) const {
    return index >= 0 && index < kPageCount ? pages[static_cast<std::size_t>(index)].get()
                                            : nullptr;
}

void Device::RefreshPage() {
    if (view_) view_->Refresh();
}

void Device::ResetPageHover() {
    for (auto& page : pages)
        if (page) page->ResetHover();
}

void Device::ClearBoundApps() {
    for (BoundAppPath& path : boundApps) path.fill(0);
}

int Device::PageTabRow(int index) const {
    return index >= 0 && index < PageCount()
               ? descriptor_.pages[static_cast<std::size_t>(index)].tabRow
               : -1;
}

int Device::PageCaptionRow(int index) const {
    return index >= 0 && index < PageCount()
               ? descriptor_.pages[static_cast<std::size_t>(index)].captionRow
               : -1;
}

bool Device::HandleInputReport(std::uint8_t, const std::uint8_t*, std::uint16_t) {
    return false;
}

void Device::SetMacroGroup(int) {}

void Device::ShowPage(int index) {
    if (view_) view_->Show(index);
}

int Device::RefreshState(int) {
    // Goes back to the active profile, so currentProfile is overwritten if another one was
    // selected.
    if (IsVirtual() || IsOpen()) SelectProfile(activeProfile);
    return 0;
}

void Device::OnMainWindowClose(bool) {}

CommitResult Device::Commit(bool remember) {
    if (remember) homeProfile = currentProfile;
    // Nothing is written here, and the default result reports both flags as true.
    return {};
}

bool Device::AcceptsProfileFileName(const std::string&) {
    return true;
}

bool Device::TransferProfileFile(bool, int, const QString&) {
    return false;
}

KeyFunctionRecord* Device::GetAssignment(int, int) {
    return nullptr;
}

BoundAppPath* Device::GetLaunchPath(int, std::uint8_t*) {
    return nullptr;
}

void* Device::GetProfile(int, BoundAppPath** outPath) {
    // Cleared so that the caller does not go on with an old pointer.
    if (outPath) *outPath = nullptr;
    return nullptr;
}

std::uint8_t* Device::GetSmartKeyData(int) {
    return nullptr;
}

int Device::MatchGamePath(int profile, const QString& path) {
    if (profile < 0 || profile >= kProfileCount) return -1;
    const BoundAppPath& bound = boundApps[profile];
    // The search ends at the array's end, so a path without a terminator is read for 521 units at
    // most. An unbound profile gives length 0 and equals no non-empty path.
    const auto length = std::find(bound.begin(), bound.end(), u'\0') - bound.begin();
    const QString boundPath = QString::fromUtf16(bound.data(), length);
    return boundPath.compare(path, Qt::CaseInsensitive) == 0 ? homeProfile : -1;
}

std::string Device::DeviceImageFile() {
    // The first picture serves every layout unless a kind overrides this.
    return descriptor_.deviceImageFiles.empty() ? std::string() : descriptor_.deviceImageFiles[0];
}

int Device::BuildPages(const std::string& skinsFolder, QWidget* owner, int left, int top) {
    // The old pages go first, while an existing view is kept and builds again. Without a view the
    // result is 1, which callers take as success.
    DestroyPages();
    shownPage = 0;
    if (!view_) view_ = MakeDeviceView(*this);
    return view_ ? view_->Build(skinsFolder, owner, left, top) : 1;
}

void Device::ApplyLanguage() {
    if (view_) view_->ApplyLanguage();
}

void Device::SetFont(const QString& fontName, int charset) {
    // Reaches only the pages that exist now, not those SelectPage builds later.
    for (auto& page : pages)
        if (page) page->SetFont(fontName, charset);
}

void Device::SendLightSync(const LightSyncRecord*, bool, bool) {}

bool Device::RestoreActiveProfile(const LightSyncRecord*) {
    return false;
}

void Device::ApplyLightingEdit(const ColourDialogSettings*) {}

}  // namespace vt
