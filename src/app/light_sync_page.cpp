/*
 * Runs the light-sync page, where one lighting effect is set up and previewed live on the devices
 * that support it. Two records carry the state: stored_ mirrors the file, while working_ takes the
 * edits and feeds the previews. Attach prepares the skin page; Open copies stored_ to working_ and
 * takes a lease on each device, Commit saves and sends the result as final, and Leave ends the
 * preview and gives the leases back. Clicks and the colour panel change working_ first, then
 * refresh the controls from it and broadcast.
 */
#include "app/light_sync_page.h"

#include <QGuiApplication>
#include <QMenu>
#include <array>
#include <string_view>

#include "app/light_sync_file.h"
#include "app/main_window.h"
#include "device/device.h"
#include "device/registry/device_registry.h"
#include "skin/center_edit.h"
#include "ui/controls/control_placement.h"
#include "ui/lang/lang_text.h"
#include "ui/pages/view/page_services.h"

namespace vt {

namespace {

constexpr skin::Colour kWhite = 0xFFFFFF;
constexpr skin::Colour kGrey = 0xC0C0C0;
constexpr skin::Colour kAccent = 0xEEE02F;  // #2FE0EE
constexpr skin::Colour kPressed = 0x808080;

constexpr std::string_view kEffectSelect = "Light Effect Select";
constexpr std::string_view kSpeedBar = "Light Speed TrackBar";
constexpr std::string_view kBrightBar = "Light Bright TrackBar";
constexpr std::array<std::string_view, 2> kModes = {"Led Single Mode", "Led RGB Mode"};
constexpr std::array<std::string_view, 3> kChannelBars = {"red", "green", "blue"};
constexpr std::array<std::string_view, 3> kChannelEdits = {"red_edit", "green_edit", "blue_edit"};
constexpr std::array<std::string_view, 9> kSwatches = {"UserDef1", "UserDef2", "UserDef3",
                                                       "UserDef4", "UserDef5", "UserDef6",
                                                       "UserDef7", "UserDef8", "UserDef9"};
// By device kind bit.
constexpr std::array<std::string_view, 8> kIcons = {
    "Device Icon Keyboard", "Device Icon Mouse",   "Device Icon MousePad", "Device Icon Headset",
    "Device Icon Speaker",  "Device Icon Chassis", "Device Icon Fan",      "Device Icon Hub"};
// Language rows indexed by the record's effect number; the menu entries carry the same number as
// their data.
constexpr std::array<int, 3> kEffectRows = {101, 102, 105};

// A fixed label of the page. Its text is kept as a language row, so running ApplyLanguage again is
// enough to change the language.
struct Caption {
    std::string_view name;
    int row;
    int alignment;
    int size;
    skin::Colour colour;
};
constexpr std::array<Caption, 10> kCaptions = {{
    {"Light Effect Caption", 89, -1, 16, kWhite},
    {"Light Speed Caption", 118, 0, 16, kWhite},
    {"Light Speed Slow Caption", 109, -1, 12, kGrey},
    {"Light Speed Fast Caption", 111, 1, 12, kGrey},
    {"Light Bright Caption", 234, 0, 16, kWhite},
    {"Light Bright Off Caption", 116, -1, 12, kGrey},
    {"Light Bright Bright Caption", 115, 1, 12, kGrey},
    {"Led Setup Caption", 196, -1, 16, kWhite},
    {"Led RGB Mode Caption", 121, -1, 12, kGrey},
    {"Led Single Mode Caption", 120, -1, 12, kGrey},
}};

// Channel 0, red, is the low byte: for 0xAAFF00, red is 0x00, green 0xFF and blue 0xAA.
int Channel(std::int32_t colour, int channel) {
    return static_cast<int>((static_cast<std::uint32_t>(colour) >> (8 * channel)) & 0xFF);
}

// Replaces one byte and keeps the others: 0xAAFF00 with channel 0 set to 0x12 becomes 0xAAFF12.
// The value is cut to eight bits so that it cannot spill into the next channel.
std::int32_t WithChannel(std::int32_t colour, int channel, int value) {
    const int shift = 8 * channel;
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(colour) & ~(0xFFu << shift)) |
                                     static_cast<std::uint32_t>(value & 0xFF) << shift);
}

}  // namespace

LightSyncPage::LightSyncPage(MainWindow& window, std::filesystem::path file)
    : window_(window), file_(std::move(file)), stored_(light_sync::DefaultRecord()) {
    working_ = stored_;
    previewTimer_.setSingleShot(true);
    previewTimer_.setInterval(kPreviewDelayMs);
    // Sends the colour last picked on the panel once the picking has paused. The panel itself is
    // not set again, since the colour came from it.
    connect(&previewTimer_, &QTimer::timeout, this, [this] {
        if (open_) UpdateColourControls(true, false);
    });
}

LightSyncPage::~LightSyncPage() = default;

// Any result but Loaded falls back to the defaults. Save then writes them only where the file was
// missing or damaged, because the flag set just before holds it back for an unreadable one.
void LightSyncPage::Load() {
    const light_sync::LoadResult result = light_sync::Load(file_, stored_);
    fileUnreadable_ = result == light_sync::LoadResult::Unreadable;
    if (result != light_sync::LoadResult::Loaded) {
        stored_ = light_sync::DefaultRecord();
        Save();
    }
    working_ = stored_;
}

// After an unreadable load, Commit and Reset change the record in memory only, until a later Load
// can read the file.
void LightSyncPage::Save() {
    // A file we could not read is someone else's: it stays as it is.
    if (!fileUnreadable_) light_sync::Save(file_, stored_);
}

// Accepts null to detach from the page. Otherwise it sets up the controls without values; Open
// fills them in from the record.
void LightSyncPage::Attach(skin::SkinPage* page) {
    open_ = false;
    page_ = page;
    if (!page) return;
    RuntimeControls& controls = window_.Controls();
    QMenu* menu = effectMenu_.data();
    // The entries are made without text, as ApplyLanguage at the end names them by their effect
    // number.
    if (controls.CreatePopupMenu(menu, nullptr)) {
        effectMenu_ = menu;
        menu->clear();
        for (int effect = 0; effect < static_cast<int>(kEffectRows.size()); ++effect)
            menu->addAction(QString())->setData(effect);
    }
    // The panel reports through two paths: a picked colour goes to PanelColour, a typed channel
    // value to PanelEdit.
    ColourPanelGroup* group = nullptr;
    if (controls.CreateColourPanel(
            group, [this](std::uint32_t colour) { PanelColour(colour); }, page->Surface(),
            [this](int channel, int value) { PanelEdit(channel, value); }))
        panel_ = group;

    page->MakeToggleGroup(kModes, 0);
    page->MakeToggleGroup(std::span(kSwatches).first(8), 1);
    for (std::string_view name : kSwatches) page->MakeColourSwatch(name, false);
    // The ninth swatch only shows the colour chosen: a label, not a control.
    page->SetElementCaption(kSwatches[8], QString(), 0, 8, skin::kNoColour, 0, true, false, false);
    page->MakeToggleGroup(kIcons, -1);
    // The ranges match the record: speed 0 to 2, brightness 0 to 3, and 0 to 255 for a colour
    // channel. Click relies on this when it narrows a position to a byte.
    page->MakeTrackBar(kSpeedBar, 0, 2, 0, true, true, false);
    page->MakeTrackBar(kBrightBar, 0, 3, 0, false, true, false);
    for (std::string_view name : kChannelBars)
        page->MakeTrackBar(name, 0, 255, 0, false, true, false);
    ApplyLanguage();
}

// The menu is renamed even while no page is attached.
void LightSyncPage::ApplyLanguage() {
    if (effectMenu_) {
        for (QAction* action : effectMenu_->actions())
            action->setText(
                LangText(kEffectRows[static_cast<std::size_t>(action->data().toInt())]));
    }
    if (!page_) return;
    for (const Caption& c : kCaptions)
        page_->SetElementCaption(c.name, LangText(c.row), c.alignment, c.size, c.colour,
                                 skin::kBold, true, false, false);
    // An effect number beyond the table shows the last name: 7 is shown as entry 2. The record
    // keeps its number.
    const std::size_t effect = std::min<std::size_t>(working_.effect, kEffectRows.size() - 1);
    page_->SetElementCaptionFonts(kEffectSelect, LangText(kEffectRows[effect]), 0,
                                  {10, skin::kBold, kWhite}, {10, skin::kBold, kAccent},
                                  {10, skin::kBold, kPressed}, false, false, false);
}

// Joins the kind bits of the light-sync devices now present: a keyboard with mask 1 and a mouse
// with mask 2 give 3. Without a registry the result is 0.
int LightSyncPage::PresentKinds() const {
    DeviceRegistry* registry = window_.Registry();
    int mask = 0;
    for (int i = 0; registry && i < registry->DeviceCount(); ++i)
        if (registry->IsDevicePresent(false, i) && registry->DeviceAt(i)->Descriptor().hasLightSync)
            mask |= registry->DeviceAt(i)->Descriptor().lightSyncKindMask;
    return mask;
}

// Sends to each present light-sync device that has a kind, or with kindBit 0 or above only to
// those of that kind: kindBit 1 picks masks containing 2. Returns how many devices were addressed,
// including those that were sent null.
int LightSyncPage::Broadcast(const LightSyncRecord* record, bool final, bool deferred,
                             int kindBit) {
    DeviceRegistry* registry = window_.Registry();
    int count = 0;
    for (int i = 0; registry && i < registry->DeviceCount(); ++i) {
        Device* device = registry->DeviceAt(i);
        const int mask = device->Descriptor().lightSyncKindMask;
        if (!registry->IsDevicePresent(false, i) || !device->Descriptor().hasLightSync ||
            mask == 0 || (kindBit >= 0 && !(mask & (1 << kindBit))))
            continue;
        // A device whose kind is not selected is still called, with null in place of the record.
        // That is how unticking an icon reaches a device that was showing the preview.
        const bool takesPart = record && (static_cast<std::uint32_t>(mask) & record->deviceKinds);
        device->SendLightSync(takesPart ? record : nullptr, final, deferred);
        ++count;
    }
    return count;
}

void LightSyncPage::Preview(int kindBit, bool deferred) {
    if (open_ && page_) Broadcast(&working_, false, deferred, kindBit);
}

// Starts from the stored record each time, so edits left without a Commit are dropped. Does
// nothing without a page or a current device.
void LightSyncPage::Open() {
    Device* device = window_.Registry() ? window_.Registry()->CurrentDevice() : nullptr;
    if (!page_ || !device) return;
    working_ = stored_;
    // The current device's kind is ticked in addition to the stored ones; this reaches the file
    // only with a Commit.
    working_.deviceKinds |= static_cast<std::uint32_t>(device->Descriptor().lightSyncKindMask);
    // Set before the Preview below, which sends nothing while the page is closed.
    open_ = true;
    HoldDevices();
    UpdateDeviceIcons(PresentKinds(), false);
    UpdateEffectControls(false);
    page_->Present(true);
    if (ColourPanelGroup* panel = panel_.data()) {
        const QString family = window_.font().family();
        controls::PlaceControlOnElementSkinColour(page_, "color_select", panel->Panel(), 0, 0,
                                                  false, family);
        controls::PlaceControlOnElementSkinColour(page_, "color_select_bar", panel->TrackBar(), 0,
                                                  0, false, family);
        for (int c = 0; c < 3; ++c)
            Services().PlaceControlOnElement(page_, kChannelEdits[static_cast<std::size_t>(c)],
                                             panel->Edit(c), false, skin::kNoColour,
                                             skin::kNoColour);
    }
    // The updates above were told not to send, so opening costs one broadcast instead of one per
    // group of controls.
    Preview(-1, false);
    window_.Registry()->SendKeepAlive(-1);
}

// Must also follow a Commit, which leaves the page open and the leases held. A second call does
// nothing.
void LightSyncPage::Leave() {
    if (!open_) return;
    open_ = false;
    previewTimer_.stop();
    // Null for every device ends the preview, and it goes out while the leases are still held.
    Broadcast(nullptr, false, false, -1);
    leases_.clear();
}

// Takes a lease on each present light-sync device that has none yet, so it can be called again
// whenever the devices change.
void LightSyncPage::HoldDevices() {
    DeviceRegistry* registry = window_.Registry();
    for (int i = 0; registry && i < registry->DeviceCount(); ++i) {
        Device* device = registry->DeviceAt(i);
        if (!registry->IsDevicePresent(false, i) || !device->Descriptor().hasLightSync ||
            leases_.count(device))
            continue;
        // The callback ends the preview on this one device and drops its lease; a later call can
        // then take a new one.
        leases_[device] = registry->Sessions().Open(EditTarget::On(*device), [this, device] {
            device->SendLightSync(nullptr, false, false);
            leases_.erase(device);
        });
    }
}

// Makes the edits the stored record and sends them as final. The page stays open and can be edited
// further.
void LightSyncPage::Commit() {
    if (!open_) return;
    stored_ = working_;
    Save();
    Broadcast(&working_, true, false, -1);
    if (window_.Registry()) window_.Registry()->SendKeepAlive(-1);
}

// Resets the stored record and the file only; working_ and the devices stay as they are, and the
// defaults appear at the next Open.
void LightSyncPage::Reset() {
    stored_ = light_sync::DefaultRecord();
    Save();
}

void LightSyncPage::DevicesChanged() {
    if (!open_) return;
    // Newly arrived devices are held before the refresh below sends them the preview.
    HoldDevices();
    UpdateDeviceIcons(PresentKinds(), true);
}

void LightSyncPage::UpdateDeviceIcons(int mask, bool send) {
    for (std::size_t j = 0; j < kIcons.size(); ++j) {
        const bool present = mask & (1 << j);
        page_->SetElementEnabled(kIcons[j], present);
        // A selected kind with no device present is shown unticked, but its bit stays. With
        // deviceKinds 3 and only a keyboard (bit 0) present, the mouse icon is off, and is ticked
        // again once a mouse is plugged in.
        page_->SetElementChecked(kIcons[j], present && (working_.deviceKinds & (1u << j)));
    }
    page_->Present();
    if (send) Preview(-1, false);
}

void LightSyncPage::UpdateEffectControls(bool send) {
    page_->SetTrackPosition(kBrightBar, working_.brightness);
    page_->SetElementChecked(kModes[working_.random == 1 ? 1 : 0], true);
    const std::size_t effect = std::min<std::size_t>(working_.effect, kEffectRows.size() - 1);
    page_->SetElementText(kEffectSelect, LangText(kEffectRows[effect]));
    page_->SetTrackPosition(kSpeedBar, working_.speed);
    // The speed bar is off in one case only: effect 0 without the RGB mode.
    page_->SetElementEnabled(kSpeedBar, working_.random == 1 || working_.effect != 0);
    // Passes the send request on, so a change here leads to a single preview after all controls
    // are up to date.
    UpdateColourControls(send, true);
}

// Brings the swatches, channel bars, edits and panel in line with working_. They can be used only
// in single-colour mode, when random is 0. A caller reacting to the panel passes setPanel false,
// so that the panel's colour is not written back to it.
void LightSyncPage::UpdateColourControls(bool send, bool setPanel) {
    const bool single = working_.random == 0;
    int found = -1;
    // The first match wins, so of two swatches with the same colour only the earlier is ticked. A
    // match on the ninth entry ticks none of the eight.
    for (int i = 0; i < 9 && found < 0; ++i)
        if (working_.userColours[static_cast<std::size_t>(i)] == working_.colour) found = i;
    for (std::size_t i = 0; i < 8; ++i) {
        page_->SetElementColour(kSwatches[i],
                                static_cast<skin::Colour>(working_.userColours[i]) & 0xFFFFFFu, -1,
                                false);
        page_->SetElementChecked(kSwatches[i], static_cast<int>(i) == found);
        page_->SetElementEnabled(kSwatches[i], single);
    }
    // In RGB mode no single colour applies, so the ninth swatch shows none.
    page_->SetElementColour(
        kSwatches[8],
        single ? static_cast<skin::Colour>(working_.colour) & 0xFFFFFFu : skin::kNoColour, -1,
        false);
    for (int c = 0; c < 3; ++c) {
        const auto i = static_cast<std::size_t>(c);
        page_->SetTrackPosition(kChannelBars[i], Channel(working_.colour, c));
        page_->SetElementEnabled(kChannelBars[i], single);
    }
    if (ColourPanelGroup* panel = panel_.data()) {
        for (int c = 0; c < 3; ++c) {
            // Typing "007" for 7 is left alone, and so is an emptied edit whose channel is 0,
            // because toInt gives 0 for it.
            skin::CenterEdit* edit = panel->Edit(c);
            // An edit being typed in keeps its text while it stands for the same number.
            if (edit->text().toInt() != Channel(working_.colour, c))
                edit->setText(QString::number(Channel(working_.colour, c)));
            edit->setEnabled(single);
        }
        if (setPanel) panel->SetColour(static_cast<std::uint32_t>(working_.colour) & 0xFFFFFFu);
        panel->Panel()->setEnabled(single);
        panel->TrackBar()->setEnabled(single);
    }
    page_->Present();
    if (send) Preview(-1, false);
}

// Finds the control by its element name. Position and tick are read from the element, so they must
// already hold the new state when this is called.
void LightSyncPage::Click(skin::SkinButton* element) {
    if (!element || !open_ || !page_) return;
    const std::string_view name = element->name;
    if (name == kEffectSelect) {
        if (effectMenu_)
            window_.ShowSkinPopup(
                effectMenu_, page_, element,
                [this](int tag) {
                    // A tag outside 0 to 2 leaves the effect as it was.
                    if (tag < 0 || tag >= static_cast<int>(kEffectRows.size())) return;
                    working_.effect = static_cast<std::uint8_t>(tag);
                    UpdateEffectControls(true);
                },
                false);
    } else if (name == kSpeedBar || name == kBrightBar) {
        (name == kSpeedBar ? working_.speed : working_.brightness) =
            static_cast<std::uint8_t>(element->trackPosition);
        // The full refresh is needed here because mode and effect also decide whether the speed
        // bar is enabled.
        UpdateEffectControls(true);
    } else if (const int mode = skin::IndexOfName(name, kModes); mode >= 0) {
        // The order of kModes gives the value: 0 for single colour, 1 for RGB.
        working_.random = static_cast<std::uint8_t>(mode);
        UpdateEffectControls(true);
    } else if (const int channel = skin::IndexOfName(name, kChannelBars); channel >= 0) {
        working_.colour = WithChannel(working_.colour, channel, element->trackPosition);
        UpdateColourControls(true, true);
    } else if (const int swatch = skin::IndexOfName(name, kSwatches); swatch >= 0 && swatch < 8) {
        // With Ctrl the click stores the current colour in the swatch; without it the swatch's
        // colour becomes the current one. When ctrlHeld is set, it answers instead of the
        // keyboard.
        const bool ctrl =
            ctrlHeld ? ctrlHeld()
                     : (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
        std::int32_t& colour = working_.userColours[static_cast<std::size_t>(swatch)];
        if (ctrl)
            colour = working_.colour;
        else
            working_.colour = colour;
        UpdateColourControls(true, true);
    } else if (const int kind = skin::IndexOfName(name, kIcons); kind >= 0) {
        // The icon's index is its kind bit: index 3 sets or clears the value 8.
        if (element->checked)
            working_.deviceKinds |= 1u << kind;
        else
            working_.deviceKinds &= ~(1u << kind);
        // Only devices of the clicked kind are addressed; the others keep the preview they have.
        Preview(kind, false);
    }
}

// A report of the colour already held is dropped, so it neither refreshes the controls nor starts
// the timer.
void LightSyncPage::PanelColour(std::uint32_t colour) {
    if (!open_ || colour == static_cast<std::uint32_t>(working_.colour)) return;
    working_.colour = static_cast<std::int32_t>(colour);
    UpdateColourControls(false, false);
    // Each start restarts the wait, so dragging through many colours sends one preview,
    // kPreviewDelayMs after the last change.
    previewTimer_.start();
}

void LightSyncPage::PanelEdit(int channel, int value) {
    if (!open_) return;
    working_.colour = WithChannel(working_.colour, channel, value);
    // Cut to eight bits just as WithChannel does, so bar and record agree: 300 would become 44 in
    // both.
    page_->SetTrackPosition(kChannelBars[static_cast<std::size_t>(channel)], value & 0xFF);
    // A typed value is previewed at once, without the delay used for picking.
    UpdateColourControls(true, false);
}

}  // namespace vt
