/*
 * Sets up a throwaway HTTPS update site for tests. The constructor makes a self-signed certificate
 * and a minisign key pair in a temporary folder, starts the Python server on the www folder inside
 * it, and reads the port from the server's first output line. If a step before that fails, port_
 * stays 0, which is what Running() tests. Settings() hands the port, public key and certificate to
 * a client, while Put and the signing methods write into the served folder.
 */
#include "update_server.h"

#include <QFile>

#include "platform/atomic_file.h"

namespace vt::test {

bool RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Closes stdin at once, so a tool that asks for input gets end of file instead of waiting out
    // the 30 seconds.
    process.closeWriteChannel();
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

std::filesystem::path InstallHelper(const std::filesystem::path& root,
                                    const std::string& publicKey) {
    const auto data = root / "share" / "varkoss-tallyhall";
    std::filesystem::create_directories(root / "bin");
    std::filesystem::create_directories(data / "skins");
    const auto helper = root / "bin" / "vt-install-update";
    std::filesystem::copy_file(VT_INSTALL_HELPER, helper,
                               std::filesystem::copy_options::overwrite_existing);
    WriteFileAtomic(data / "update-key.pub", "untrusted comment: test\n" + publicKey + "\n");
    return helper;
}

namespace {

QString Path(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

std::string PublicLine(const std::filesystem::path& pub) {
    QFile file(Path(pub));
    if (!file.open(QIODevice::ReadOnly)) return {};
    file.readLine();
    return file.readLine().trimmed().toStdString();
}

// -W leaves the secret key without a password, so later signing runs cannot stop at a prompt; -f
// replaces a key pair already in the folder.
bool MakeKey(const std::filesystem::path& folder) {
    return RunTool("minisign", {"-G", "-W", "-f", "-p", Path(folder / "key.pub"), "-s",
                                Path(folder / "key.sec")});
}

}  // namespace

UpdateServer::UpdateServer() {
    std::filesystem::create_directories(Folder());
    const bool made =
        RunTool("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt",
                            "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                            "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                            Path(dir_ / "tls.key"), "-out", Path(dir_ / "tls.pem")}) &&
        MakeKey(dir_.path());
    if (!made) return;
    publicKey_ = PublicLine(dir_ / "key.pub");
    server_.start("python3", {QStringLiteral(VT_TEST_SOURCE_DIR "/https_server.py"),
                              Path(dir_ / "www"), Path(dir_ / "tls.pem"), Path(dir_ / "tls.key")});
    if (!server_.waitForReadyRead(20000)) return;
    port_ = server_.readLine().trimmed().toInt();
}

UpdateServer::~UpdateServer() {
    // Ends the process before the members go; dir_ is declared before server_, so it is destroyed
    // after it.
    server_.kill();
    server_.waitForFinished(5000);
}

UpdateSettings UpdateServer::Settings() const {
    UpdateSettings settings;
    settings.server = QStringLiteral("https://127.0.0.1:%1").arg(port_);
    settings.publicKey = QString::fromStdString(publicKey_);
    settings.extraCaFile = Path(dir_ / "tls.pem");
    settings.ownVersion = QStringLiteral("1.2.0.5");
    settings.timeoutMs = 2000;
    settings.retryIntervalMs = 50;
    return settings;
}

std::filesystem::path UpdateServer::Folder() const {
    // Joined as text, so kUpdateFolder must bring its own leading slash; operator/ would drop the
    // left side for an absolute right side.
    return dir_ / ("www" + std::string(kUpdateFolder));
}

void UpdateServer::Put(const std::string& name, std::string_view content, bool sign) {
    WriteFileAtomic(Folder() / name, content);
    if (sign) Sign(name);
}

void UpdateServer::Sign(const std::string& name, bool legacy) {
    QStringList args{"-S", "-s", Path(dir_ / "key.sec"), "-m", Path(Folder() / name)};
    if (legacy) args << "-l";
    RunTool("minisign", args);
}

std::string UpdateServer::OtherKeySign(const std::string& name) {
    const auto other = dir_ / "other";
    std::filesystem::create_directories(other);
    MakeKey(other);
    RunTool("minisign", {"-S", "-s", Path(other / "key.sec"), "-m", Path(Folder() / name)});
    return PublicLine(other / "key.pub");
}

}  // namespace vt::test
