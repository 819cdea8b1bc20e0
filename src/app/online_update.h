#pragma once
// OnlineUpdate: the online update in the program. It owns the check (started at start-up, on
// device arrival and from the tray), passes the number of newer items to the main window, and
// opens the list of online items, from which the update run and the download run start.

#include <QDialog>
#include <QObject>
#include <memory>

#include "update/update_settings.h"

namespace vt {

class DeviceRegistry;
class FirmwareUpdateDriver;
class MainWindow;
class UpdateCheck;
class UpdateListPage;
struct ProgramFolders;

class OnlineUpdate : public QObject {
    Q_OBJECT
  public:
    OnlineUpdate(MainWindow& window, const ProgramFolders& folders, const UpdateSettings& settings);
    ~OnlineUpdate() override;

    // The devices the offers are for and the driver that writes their firmware (null: none, as
    // in the demo), once they exist.
    void SetDevices(DeviceRegistry* registry, FirmwareUpdateDriver* driver);
    void RunCheck();
    // Opens the list of online items modally; false at once when there are none.
    bool OpenWindow(bool hint);
    void SetTerminating();

    UpdateCheck* Check() const { return check_.get(); }

  private:
    void ListClick(int click, int row);
    void StartRun(bool downloadOnly, const QString& folder);

    MainWindow& window_;
    std::string skinsFolder_;
    std::string downloadFolder_;
    UpdateSettings settings_;
    DeviceRegistry* registry_ = nullptr;
    std::unique_ptr<UpdateCheck> check_;
    FirmwareUpdateDriver* driver_ = nullptr;
    std::unique_ptr<QDialog> dialog_;
    std::unique_ptr<UpdateListPage> list_;
    bool terminating_ = false;
};

// The settings from the main settings file; VT_UPDATE_CA_FILE names a certificate authority to
// trust beside the system's (a test server's).
UpdateSettings OnlineUpdateSettings(const QString& server, const QString& publicKey, bool beta,
                                    bool demo);

}  // namespace vt
