#pragma once
// TForm1: the program's main window. Its constructor runs the whole start-up (command line,
// single-instance guard, settings, devices, main skin); it lives hidden in the notification area
// and is shown on request. Closing it only hides it, unless the program exits.

#include <QIcon>
#include <QWidget>
#include <memory>

#include "app/command_line.h"
#include "app/program_folders.h"
#include "platform/guard/instance_guard.h"

namespace vt {

class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(const CommandLine& commandLine, const ProgramFolders& folders);
    ~TForm1() override;

    // True when start-up decided that the process ends (second instance, Destroy, failure).
    bool Terminating() const { return terminating_; }

    void FinishStartup();
    // Shutdown in its fixed order; runs once, after the message loop returned.
    void FormDestroy();

    // Tray menu commands.
    void ExitClick();
    void ConfigClick();

    // The program's messages, from another instance or from inside the program.
    void WindowProc(const InstanceMessage& msg);

    const ProgramFolders& Folders() const { return folders_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool InitInstance();
    bool LoadMainSettings();
    bool BuildMainSkin();
    void NotifyRunningInstance(InstanceGuard& guard);
    void End();

    CommandLine commandLine_;
    ProgramFolders folders_;
    InstanceGuard guard_;
    QIcon icon_;
    QIcon iconUnplug_;
    bool terminating_ = false;
    bool exiting_ = false;
    bool destroyed_ = false;
};

}  // namespace vt
