#pragma once
// The drawn side of a device: its pages in the main window. The device object keeps the data and
// talks to the hardware; its view builds the page skins from the current profile, shows them and
// turns clicks into edits of the profile. The program installs a factory at start-up; without
// one (tests of the device logic, tools) a device has no pages.

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace vt {

class Device;

class DeviceView {
  public:
    virtual ~DeviceView() = default;
    // Builds the pages onto `owner` at (left, top) and hands them to the device (SetPage);
    // returns the bit mask of the pages it offers, 0 when one could not be built. A view may
    // leave pages that are not shown at first for their first visit (BuildPage).
    virtual int Build(const std::string& skinsFolder, QWidget* owner, int left, int top) = 0;
    // Builds page `index` when Build left it for later, showing the device's current state;
    // false when it cannot be built.
    virtual bool BuildPage(int /*index*/) { return true; }
    // The page `index` has just been shown: places its controls and refreshes it.
    virtual void Show(int index) = 0;
    // Redraws every page from the device's current profile.
    virtual void Refresh() = 0;
    virtual void ApplyLanguage() = 0;
    // Drops any selection the pages hold (the keyboard's selected keys).
    virtual void DeselectKeys() {}
    // Draws the state LEDs and, with `keys`, the live key colours the device last read.
    virtual void DrawKeyColours(bool /*keys*/) {}
    // Takes the pictures of the layout the attached device reports.
    virtual void LoadLayoutPictures() {}
    // Whether the page that shows live colours may be redrawn now: it is shown, nothing of the
    // user interface is in the way (popup, running handler, pressed button, window behind).
    virtual bool LiveRefreshAllowed() { return false; }
};

using DeviceViewFactory = std::function<std::unique_ptr<DeviceView>(Device&)>;

// Installs the factory the devices build their views with (empty: no views).
void SetDeviceViewFactory(DeviceViewFactory factory);
std::unique_ptr<DeviceView> MakeDeviceView(Device& device);

}  // namespace vt
