#pragma once
// OnlineUpdate: the online update in the program. It owns the check (started at start-up, on
// device arrival and from the tray), passes the number of newer items to the main window, hands
// the check to the update window for its list of online items, and runs the update run and the
// download run started there on the window's progress page.

#include <QObject>
#include <memory>

#include "update/update_settings.h"

namespace vt {

class DeviceRegistry;
class FirmwareUpdateHost;
class MainWindow;
class UpdateCheck;
struct ProgramFolders;

class OnlineUpdate : public QObject {
    Q_OBJECT
  public:
    OnlineUpdate(MainWindow& window, const ProgramFolders& folders, const UpdateSettings& settings);
    ~OnlineUpdate() override;

    // The devices the offers are for, and the firmware updates (driver and update window; null:
    // none, as in the demo), once they exist.
    void SetDevices(DeviceRegistry* registry, FirmwareUpdateHost* firmware);
    // Starts a check; whether one runs now (started, or under way already).
    bool RunCheck();
    void SetTerminating();

    UpdateCheck* Check() const { return check_.get(); }

  private:
    void StartRun(bool downloadOnly, const QString& folder);

    MainWindow& window_;
    std::string downloadFolder_;
    UpdateSettings settings_;
    DeviceRegistry* registry_ = nullptr;
    std::unique_ptr<UpdateCheck> check_;
    FirmwareUpdateHost* firmware_ = nullptr;
    bool terminating_ = false;
};

// The settings from the main settings file; VT_UPDATE_CA_FILE names a certificate authority to
// trust beside the system's (a test server's).
UpdateSettings OnlineUpdateSettings(const QString& server, const QString& publicKey, bool beta,
                                    bool demo);

}  // namespace vt
