// The lighting-control server of the running program as other tools meet it: the npm
// registry's client (a package nobody here wrote) drives both simulated devices, and hostile
// clients leave the program answering and the devices and files untouched. The program and
// vtctl run as processes from a private folder; the client package is installed once into the
// build tree, and its test is skipped when the registry cannot be reached.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "app/sdk_test_client.h"
#include "support/program_folder.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "support/trace_lines.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

constexpr const char* kClientPackage = "openrgb-sdk@0.6.0";

// A status of -1 means the process did not end normally, for example because it was killed at the
// time limit.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

Result RunProcess(const QString& program, const QStringList& args, int timeoutMs = 120000) {
    QProcess process;
    process.start(program, args);
    // Closing the input gives the child an end of file, so a program that reads standard input
    // does not wait until the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) process.kill();
    // After a kill this collects the ended child, so that the exit status and the remaining output
    // are final when they are read below.
    process.waitForFinished();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

// A file that does not exist reads as empty text, so polling the trace before the program has
// created it is no error.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file below `folder`, by relative name.
std::map<std::string, std::string> Files(const fs::path& folder) {
    // Two of these maps are equal only if no file was added, removed or changed in content, which
    // is how the tests compare folders.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadText(entry.path());
    return files;
}

using test::ParseTrace;
using test::TraceLine;

// The live lighting reports: the keyboard's colour maps (32 + mode) and the pad's settings (32).
bool IsLightingWrite(const TraceLine& line) {
    // The upper bound is exclusive: reports 32 to 36 count. Both devices use 32, so callers that
    // care which one wrote it also look at the device.
    return line.kind == "fset" && line.reportId >= 32 && line.reportId < 37;
}

quint16 FreePort() {
    QTcpServer probe;
    // Port 0 lets the system choose a free port. The probe closes when the function returns, which
    // leaves the number for the program to listen on.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The client package in its folder under the build tree, installed on the first run.
bool InstallClient(std::string& why) {
    const fs::path folder = VT_SDK_CLIENT_DIR;
    // A package found here is used as it is, whatever its version, so a change of kClientPackage
    // takes effect only after this folder is emptied.
    if (fs::exists(folder / "node_modules/openrgb-sdk/package.json")) return true;
    fs::create_directories(folder);
    // One retry and a 30 second fetch limit keep a machine without network from waiting long
    // before the test is skipped.
    const Result npm =
        RunProcess("npm", {"install", "--prefix", QString::fromStdString(folder.string()),
                           "--no-audit", "--no-fund", "--no-save", "--fetch-retries=1",
                           "--fetch-timeout=30000", kClientPackage});
    // Only the first line of npm's error output goes into the skip message; without a line break,
    // find gives npos and substr takes the whole text.
    why = npm.status == -1 ? "npm did not run or did not finish"
                           : npm.err.substr(0, npm.err.find('\n'));
    return npm.status == 0 && fs::exists(folder / "node_modules/openrgb-sdk/package.json");
}

// Each test gets its own folder, port and program process. The programs run outside the test
// process, so a test sees them only through vtctl, the network port, the trace and the state
// folder.
class SdkClientTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureCoreApplication(); }
    void SetUp() override {
        prog_ = test::MakePrivateProgramFolder(dir_.path(), {VT_PROGRAM_BINARY, VT_TOOL_BINARY});
        port_ = FreePort();
    }
    // This also runs after a failed ASSERT, so the program is stopped before its temporary folder
    // is removed.
    void TearDown() override { StopProgram(); }

    Result Vtctl(const QStringList& args) {
        return RunProcess(QString::fromStdString((prog_ / "vtctl").string()), args);
    }
    void StartProgram() {
        program_.start(QString::fromStdString((prog_ / "VarkossTallyhall").string()),
                       {"--simulate", "--simulate-state", QString::fromStdString(State().string()),
                        "Hide", "--trace-hid", QString::fromStdString(Trace().string()),
                        QStringLiteral("--sdk-server=%1").arg(port_)});
        ASSERT_TRUE(program_.waitForStarted());
        // Each try runs vtctl twice. Both devices and the server have to be reported, because they
        // need not become ready at the same moment.
        const auto ready = [this] {
            const Result list = Vtctl({"list"});
            const Result server = Vtctl({"sdk-server"});
            return list.status == 0 && list.out.find("keyboard ready") != std::string::npos &&
                   list.out.find("mousepad ready") != std::string::npos &&
                   server.out.find("sdk-server on") != std::string::npos;
        };
        ASSERT_TRUE(test::WaitFor(ready, 60000));
        // The attach shows both devices' lighting live; once those writes are in the trace
        // (it is written in batches), what follows in it comes after the start.
        ASSERT_TRUE(test::WaitFor([this] {
            // One lighting write from each device is enough; either one alone would let the
            // other's first write fall behind a later mark.
            bool keyboard = false, pad = false;
            for (const TraceLine& line : ParseTrace(ReadText(Trace()))) {
                keyboard = keyboard || (IsLightingWrite(line) && line.device == "keyboard");
                pad = pad || (IsLightingWrite(line) && line.device == "mousepad");
            }
            return keyboard && pad;
        }));
    }
    void StopProgram() {
        // The test that reads the saved state stops the program itself, so the call from TearDown
        // may find nothing left to stop.
        if (program_.state() == QProcess::NotRunning) return;
        // The program is first asked to end, which gives it up to 30 seconds to finish in order;
        // only then is it killed.
        program_.terminate();
        if (!program_.waitForFinished(30000)) program_.kill();
        program_.waitForFinished();
    }
    // One step of the client script; its JSON line.
    QJsonObject Client(const char* step) {
        QProcess node;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The script does not lie beside the installed package, so Node is told where to find it
        // through NODE_PATH.
        env.insert("NODE_PATH",
                   QString::fromStdString((fs::path(VT_SDK_CLIENT_DIR) / "node_modules").string()));
        node.setProcessEnvironment(env);
        node.start("node", {VT_SDK_CLIENT_SCRIPT, step, QString::number(port_)});
        node.closeWriteChannel();
        EXPECT_TRUE(node.waitForFinished(60000));
        EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
        // Output that is not valid JSON gives an empty object, whose fields read as 0 or empty, so
        // the caller's checks fail rather than crash.
        return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    }
    // Where the trace's next line will start.
    std::size_t TraceMark() {
        const std::string text = ReadText(Trace());
        // The mark follows the last complete line: for a, line break, b it is 2, so a line still
        // being written counts as after the mark.
        const std::size_t end = text.rfind('\n');
        return end == std::string::npos ? 0 : end + 1;
    }
    std::vector<TraceLine> TraceSince(std::size_t mark) {
        const std::string text = ReadText(Trace());
        // substr throws when the start lies beyond the end of the text, so the mark is limited to
        // its length.
        return ParseTrace(text.substr(std::min(mark, text.size())));
    }
    fs::path State() const { return dir_ / "state"; }
    // The trace lies outside the state folder, so its growth does not disturb a comparison of that
    // folder.
    fs::path Trace() const { return dir_ / "trace.txt"; }

    test::TempDir dir_;
    fs::path prog_;
    quint16 port_ = 0;
    QProcess program_;
};

TEST_F(SdkClientTest, TheRegistrysClientDrivesBothSimulatedDevices) {
    std::string why;
    if (!InstallClient(why))
        GTEST_SKIP() << "the npm registry cannot be reached (" << kClientPackage
                     << " not installed): skipped. " << why;
    StartProgram();

    const QJsonObject list = Client("list");
    EXPECT_EQ(list["protocol"].toInt(), 5);
    const QJsonArray devices = list["devices"].toArray();
    ASSERT_EQ(devices.size(), 2);
    const QJsonObject keyboard = devices[0].toObject();
    const QJsonObject pad = devices[1].toObject();
    EXPECT_EQ(keyboard["type"].toInt(), 5);
    EXPECT_TRUE(keyboard["modes"].toArray().contains(QStringLiteral("Direct")));
    EXPECT_EQ(keyboard["zones"][0]["type"].toInt(), 2);
    EXPECT_EQ(keyboard["leds"][0].toString(), "KEY_ESC");
    // The first zone has as many LEDs as the whole keyboard.
    EXPECT_EQ(keyboard["zones"][0]["leds"].toInt(), keyboard["leds"].toArray().size());
    EXPECT_EQ(pad["type"].toInt(), 6);
    EXPECT_EQ(pad["leds"].toArray(), QJsonArray{QStringLiteral("Pad")});
    EXPECT_TRUE(pad["modes"].toArray().contains(QStringLiteral("Breathing")));

    // Direct: live colour maps of the current mode (feature reports 32 + mode), the burst
    // merged, the last frame (all blue) the one that stays; no memory write.
    const QJsonObject lighting =
        QJsonDocument::fromJson(
            QByteArray::fromStdString(Vtctl({"lighting", "keyboard", "--json"}).out))
            .object();
    // vtctl counts modes from 1 while the reports start at 32, so mode 1 gives report 32 and mode
    // 3 report 34.
    const int mapReport = 32 + lighting["mode"].toInt() - 1;
    std::size_t mark = TraceMark();
    EXPECT_EQ(Client("direct")["frames"].toInt(), 41);
    // Each call reads the trace afresh and gives the uploads so far, oldest first. The mark is
    // captured by reference, so moving it also moves where this begins.
    const auto uploads = [&] {
        std::vector<std::vector<std::uint8_t>> maps;
        for (const TraceLine& line : TraceSince(mark))
            if (line.device == "keyboard" && line.kind == "fset" && line.reportId == mapReport)
                maps.push_back(line.bytes);
        return maps;
    };
    const auto allBlue = [](const std::vector<std::uint8_t>& map) {
        // A map is three planes of 7 * 19 = 133 bytes, one per colour: the values of cell 0 are at
        // 0, 133 and 266, and a full map has at least 399 bytes.
        constexpr std::size_t plane = 7 * 19;
        if (map.size() < 3 * plane) return false;
        bool blue = false;
        for (std::size_t cell = 0; cell < plane; ++cell) {
            if (map[cell] != 0 || map[plane + cell] != 0) return false;
            // One cell at full blue is enough, and the other blue values are not checked; the
            // first two planes, however, must be zero throughout.
            blue = blue || map[2 * plane + cell] == 0xFF;
        }
        return blue;
    };
    ASSERT_TRUE(test::WaitFor([&] { return !uploads().empty() && allBlue(uploads().back()); }));
    // Fewer uploads than the 41 frames sent shows the merging. The count is taken after the blue
    // map has arrived, so the burst is already over.
    EXPECT_LT(uploads().size(), 41u);
    for (const TraceLine& line : TraceSince(mark)) {
        if (line.kind == "out" && !line.bytes.empty()) {
            EXPECT_NE(line.bytes[0], 2) << "a write to the settings memory";
        }
    }

    // A mode on the pad: its live settings report with breathing in green.
    mark = TraceMark();
    Client("mode");
    EXPECT_TRUE(test::WaitFor([&] {
        // Byte 3 holds the effect and bytes 4 to 6 the colour as red, green and blue, here 0, 255,
        // 0. The length is checked first because shorter reports would be read past their end.
        for (const TraceLine& line : TraceSince(mark))
            if (line.device == "mousepad" && line.kind == "fset" && line.reportId == 32 &&
                line.bytes.size() >= 7 && line.bytes[3] == 1 && line.bytes[4] == 0 &&
                line.bytes[5] == 0xFF && line.bytes[6] == 0)
                return true;
        return false;
    }));

    // SAVEMODE keeps wave as Apply does: in the keyboard's profile file and its memory, as a
    // later run without the program reads them.
    const auto before = Files(State() / "config");
    Client("save");
    ASSERT_TRUE(test::WaitFor([&] {
        // A profile file counts only if it existed before and its content differs now; a newly
        // created file does not satisfy the wait.
        for (const auto& [name, bytes] : Files(State() / "config"))
            if (name.ends_with(".HVK205") && before.contains(name) && before.at(name) != bytes)
                return true;
        return false;
    }));
    // The program has to be gone before vtctl opens the same state folder with simulated devices
    // of its own.
    StopProgram();
    const Result after =
        Vtctl({"--simulate", "--simulate-state", QString::fromStdString(State().string()),
               "lighting", "keyboard", "--json"});
    ASSERT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(after.out))["effect"].toString(),
              QStringLiteral("wave"));
}

TEST_F(SdkClientTest, HostileClientsLeaveTheProgramAnsweringAndNothingWritten) {
    StartProgram();
    // The files and the mark are taken after StartProgram has seen the first lighting writes, so
    // those are not mistaken for an effect of the clients below.
    const auto files = Files(State());
    const std::size_t mark = TraceMark();

    struct Hostile {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The second entry is a bare 16-byte header whose last four bytes announce 4294967295 bytes of
    // body. In the third the sizes are right, 6 bytes each, but the count says 65535 colours and
    // none follow.
    const Hostile hostile[] = {
        {"garbage", {'G', 'E', 'T', ' ', '/', '\r', '\n', '\r', '\n'}},
        {"a huge size field",
         {'O', 'R', 'G', 'B', 0, 0, 0, 0, 0x1A, 0x04, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"a count past its body",
         sdk::EncodePacket({0, sdk::kUpdateLeds, {6, 0, 0, 0, 0xFF, 0xFF}})},
    };
    for (const Hostile& h : hostile) {
        SCOPED_TRACE(h.what);
        test::SdkTestClient client(port_);
        ASSERT_TRUE(client.Connected());
        client.Write(h.bytes);
        // The server is expected to end the connection itself; the client only writes and waits.
        EXPECT_TRUE(client.Closed());
    }

    // Fifty clients at once, each answered.
    std::vector<std::unique_ptr<test::SdkTestClient>> many;
    // The connections are opened together, and the requests are sent on all of them before the
    // first answer is read, so the server has to serve them side by side.
    for (int i = 0; i < 50; ++i) many.push_back(std::make_unique<test::SdkTestClient>(port_));
    for (const auto& client : many) {
        ASSERT_TRUE(client->Connected());
        client->Send({0, sdk::kRequestProtocolVersion, sdk::EncodeU32(5)});
        client->Send({0, sdk::kRequestControllerCount, {}});
    }
    for (const auto& client : many) {
        const auto count = client->Next(sdk::kRequestControllerCount);
        ASSERT_TRUE(count);
        EXPECT_EQ(sdk::DecodeU32(count->body), 2u);
    }

    // A client that asks and never reads: dropped once its unread answers pile up, while
    // vtctl is answered meanwhile.
    const int reader = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(reader, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(reader, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::vector<std::uint8_t> ask =
        sdk::EncodePacket({0, sdk::kRequestControllerData, sdk::EncodeU32(5)});
    // MSG_DONTWAIT makes a full buffer return EAGAIN, which means the connection still stands, so
    // the next poll tries again. Another error means that the server has closed it. MSG_NOSIGNAL
    // turns the write to a closed connection into such an error instead of a signal that would end
    // the test process.
    const auto dropped = [&] {
        for (int i = 0; i < 100; ++i)
            if (::send(reader, ask.data(), ask.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0)
                return errno != EAGAIN && errno != EWOULDBLOCK;
        return false;
    };
    EXPECT_TRUE(test::WaitFor(dropped, 60000));
    ::close(reader);
    // A fresh vtctl run after the drop shows that the program still answers and the keyboard is
    // still attached.
    const Result list = Vtctl({"list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("keyboard ready"), std::string::npos);

    // Neither the malformed packets nor the many requests may have changed the lighting, and the
    // state folder must match the earlier snapshot byte for byte.
    for (const TraceLine& line : TraceSince(mark))
        EXPECT_FALSE(IsLightingWrite(line)) << line.device << " " << line.reportId;
    EXPECT_EQ(Files(State()), files);
}

}  // namespace
}  // namespace vt
