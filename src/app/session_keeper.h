#pragma once
// SessionKeeper: the devices across sleep and the screen lock. Before sleep the live previews end
// as closing the window ends them (the light-sync page gives the devices their own lighting back).
// After a resume it waits for the devices to settle (a device that comes and goes meanwhile
// restarts the wait), then reads each present device back and writes the active profile as saved
// (or sends the light-sync lighting, for a device light sync is on for) where the device shows
// or keeps something else. With "Lights off while the screen is locked" on, a lock shows every
// present device its lighting at brightness 0, live only, and the unlock brings the profile back.
//
// Nothing of this goes into the profiles or their files. A device held by an edit session is
// left to that session's window: what it is to get waits until the session ends (the latest lock
// state wins), so the window's edits are never written for it.

#include <QObject>
#include <QTimer>
#include <set>

#include "platform/session/session_events.h"

namespace vt {

namespace sim {
class SimSetup;
}

class Device;
class DeviceRegistry;
class MainWindow;
struct LightSyncRecord;

class SessionKeeper : public QObject {
    Q_OBJECT
  public:
    // How long the devices get to settle after a resume.
    static constexpr int kSettleMs = 1500;

    // `simulation` (may be null): the simulated devices, which live through the sleep as well.
    SessionKeeper(DeviceRegistry& registry, MainWindow& window, sim::SimSetup* simulation);
    ~SessionKeeper() override;

    bool LightsOffWhenLocked() const { return lightsOff_; }
    // Turning it off while the lights are off brings them back.
    void SetLightsOffWhenLocked(bool on);
    SessionEvents& Events() { return events_; }

  signals:
    // The devices were read back (and written where needed) after a resume; a device held by an
    // edit session follows when the session ends.
    void resumed();

  private:
    void Sleeping();
    void Resumed();
    void Settled();
    void LockChanged(bool locked);
    // Runs `step` for each present device that is not being updated, once the device is free.
    void ForPresentDevices(const char* slot, void (SessionKeeper::*step)(Device&));
    void Restore(Device& device);
    void Darken(Device& device);
    void Lighten(Device& device);
    // The stored light-sync record when light sync is on for `device`, else null.
    const LightSyncRecord* SyncFor(const Device& device) const;
    bool Dark() const { return lightsOff_ && events_.Locked(); }

    DeviceRegistry& registry_;
    MainWindow& window_;
    sim::SimSetup* simulation_;
    SessionEvents events_;
    QTimer settle_;
    bool lightsOff_ = false;
    // The devices showing their lights off now.
    std::set<const Device*> darkened_;
};

}  // namespace vt
