#pragma once
// Starting a downloaded (and verified) installer with the installer switches, waited for while
// events run. An installer that runs as root never runs from where the user's account can
// change it: the install helper (vt-install-update, installed beside the program) is what runs
// as root, through pkexec when the program does not run as root. It copies the installer into a
// folder only root can write, checks it there against the signature beside it and the key among
// the program's installed data (never the user's settings), and only then starts it. Without
// pkexec an installer runs as the user, directly.

#include <QString>
#include <QStringList>
#include <functional>

#include "update/install_helper.h"

namespace vt::update {

struct InstallerLaunch {
    QString elevator;  // pkexec, or empty
    QString helper;    // the install helper; empty: the installer runs directly as the user
};

// As root: the helper alone; with pkexec installed: pkexec and the helper; otherwise directly.
InstallerLaunch DefaultInstallerLaunch();

// The program and arguments that start the installer at path.
QStringList InstallerCommand(const QString& path, const InstallerLaunch& launch);

// 1 when the installer (or the helper) ended, 0 when `terminating` turned true while waiting, -1
// when it could not be started (or would run as root without the helper).
int StartInstaller(const QString& path, const InstallerLaunch& launch,
                   const std::function<bool()>& terminating);

}  // namespace vt::update
