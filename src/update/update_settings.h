#pragma once
// Where the online update looks and whom it trusts. The program reads these from its main
// settings file; an empty server turns the online check off.

#include <QString>

namespace vt {

// A neutral default host; plain "http://" is used only when the setting names it.
inline constexpr const char* kDefaultUpdateServer = "https://updates.varkoss.example";
// The public half of the key that signs every file on the update server.
inline constexpr const char* kDefaultUpdateKey =
    "RWTr9uLbPdcLN+1/F8Fo/RPQQI4x8s6zmb4tm7GmrYP/Qqd18KTjR2wV";
inline constexpr const char* kUpdateFolder = "/download1707/Pellon/Tovu/J27-EX4-LMP/";

struct UpdateSettings {
    QString server = QString::fromLatin1(kDefaultUpdateServer);  // scheme://host[:port]
    QString publicKey = QString::fromLatin1(kDefaultUpdateKey);
    // A certificate authority (PEM) trusted beside the system's; empty for none.
    QString extraCaFile;
    // This program's version, "%d.%d.%d.%d" (missing trailing numbers count as 0).
    QString ownVersion = QStringLiteral(VT_VERSION);
    bool beta = false;
    bool demo = false;
    int timeoutMs = 30000;
    int retryIntervalMs = 10000;
};

}  // namespace vt
