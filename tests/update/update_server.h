#pragma once
// The test update server: a certificate and a minisign key made at start, and the HTTPS server
// (https_server.py) on 127.0.0.1 serving a folder. Files are put into the server's update
// folder, signed or not.

#include <QProcess>
#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/temp_dir.h"
#include "update/update_settings.h"

namespace vt::test {

class UpdateServer {
  public:
    UpdateServer();
    ~UpdateServer();

    bool Running() const { return port_ > 0; }
    // Settings that reach this server and trust its certificate and key.
    UpdateSettings Settings() const;
    // The server's update folder (the settings' folder path under the root).
    std::filesystem::path Folder() const;
    // Writes a file into the update folder; signs it unless told not to.
    void Put(const std::string& name, std::string_view content, bool sign = true);
    // A signature made by the test key (legacy: over the data, not its hash).
    void Sign(const std::string& name, bool legacy = false);
    // A second key's public line, for a signature by another key.
    std::string OtherKeySign(const std::string& name);
    std::string PublicKey() const { return publicKey_; }

  private:
    TempDir dir_;
    QProcess server_;
    int port_ = 0;
    std::string publicKey_;
};

// Runs a program; true when it exited with status 0.
bool RunTool(const QString& program, const QStringList& arguments);

// The install helper as an installed copy of the program holds it: root/bin/vt-install-update
// with root/share/varkoss-tallyhall/ trusting publicKey. Returns the helper's path.
std::filesystem::path InstallHelper(const std::filesystem::path& root,
                                    const std::string& publicKey);

}  // namespace vt::test
