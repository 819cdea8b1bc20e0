// vtctl: the command-line tool. A request goes to the program when it runs for this user (it
// owns the devices and its window shows the change); otherwise the tool opens the devices itself,
// without a display. --simulate always works on simulated devices in this process. `watch` runs
// until SIGINT or SIGTERM, which end it with status 0; one that has opened the devices itself
// hands them to a program that starts meanwhile and goes on watching through it.

#include <unistd.h>

#include <csignal>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <iostream>
#include <string>

#include "cli/cli_help.h"
#include "cli/cli_options.h"
#include "cli/doctor.h"
#include "cli/local_devices.h"
#include "cli/terminal.h"
#include "control/control_commands.h"
#include "control/device_watch.h"
#include "platform/guard/instance_guard.h"
#include "platform/guard/instance_messages.h"
#include "platform/program_folders.h"

namespace {

using namespace vt;

// A firmware update may take minutes; the running program sends its progress meanwhile and
// answers when it is done.
constexpr int kReplyWaitMs = 10 * 60 * 1000;
// How long a request waits for another vtctl that has the devices open.
constexpr int kDeviceWaitMs = 30 * 1000;
constexpr int kDeviceRetryMs = 50;

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

bool StopRequested() {
    return stopRequested != 0;
}

// `watch --json`: each line as a JSON object.
bool watchAsJson = false;

// A line of `watch` (and a firmware update's state line) on standard output.
void PrintLine(const std::string& line) {
    cli::PrintStateLine(watchAsJson ? WatchLineJson(line) : line);
}

// The events the running program sends before its reply: a firmware update's state lines and
// bar, the lines of `watch`.
void ShowEvent(const control::Event& event) {
    if (event.kind == control::Event::Kind::Line)
        PrintLine(event.line);
    else
        cli::DrawProgress(event.minimum, event.maximum, event.value);
}

// The request carried out by the running program.
control::Reply ToProgram(const InstanceGuard& guard, control::Request request) {
    request.events = true;
    const bool watch = request.words.front() == "watch";
    const std::optional<control::Reply> reply =
        guard.SendRequest(request, watch ? 0 : kReplyWaitMs, ShowEvent, StopRequested);
    if (StopRequested()) return {};
    if (!reply) return Failure("the running program did not answer");
    return *reply;
}

control::Reply Carry(const cli::Options& options, const control::Request& request) {
    InstanceGuard guard(kInstanceGuardName);
    // The program owns the devices while it runs. Without it the tool opens them itself and
    // holds the device lock meanwhile, so that a program starting waits until it has finished.
    if (!options.Simulated()) {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            if (guard.RunningOwnerPid() != 0) return ToProgram(guard, request);
            if (guard.AcquireDevices() != InstanceGuard::State::OtherRunning) break;
            if (waited.elapsed() >= kDeviceWaitMs)
                return Failure("another vtctl (process " + std::to_string(guard.DeviceHolderPid()) +
                               ") has the devices open");
            if (StopRequested()) return {};
            QThread::msleep(kDeviceRetryMs);
        }
    }
    const bool watch = request.words.front() == "watch";
    const auto programStarted = [&guard, &options] {
        return !options.Simulated() && guard.RunningOwnerPid() != 0;
    };
    {
        ControlHooks hooks;
        hooks.progress = cli::DrawProgress;
        hooks.stateLine = cli::PrintStateLine;
        std::string config =
            ResolveProgramFolders(QCoreApplication::applicationDirPath().toStdString(),
                                  UserConfigHome())
                .config;
        // Simulated devices never touch the real settings.
        if (options.Simulated()) config = SimulatedConfigFolder(config, options.simulateState);
        cli::LocalDevices devices(options, config, std::move(hooks));
        if (!watch) return devices.Run(request);
        const control::Reply reply =
            devices.Watch(request, PrintLine, [&] { return StopRequested() || programStarted(); });
        if (StopRequested() || !programStarted()) return reply;
    }
    // The program has started and waits for the devices: it gets them, and the watch goes on
    // through it.
    guard.Release();
    return ToProgram(guard, request);
}

// A firmware update the tool has not been told to make: asks on the terminal (twice, the second
// time in plain words, for an older firmware) and sends the request again with --yes.
control::Reply Confirm(const cli::Options& options, control::Request request,
                       const control::Reply& asked) {
    const std::string& text = asked.out;
    const std::string versions = text.substr(0, text.find('\n'));
    const bool downgrade = text.find("\ndowngrade") != std::string::npos;
    const std::string& device = request.words[1];
    const std::string question = "Update the " + device + "'s firmware (" + versions + ")?";
    if (!cli::IsTerminal(STDIN_FILENO))
        return Failure(question.substr(0, question.size() - 1) + " needs confirmation: add --yes");
    if (!cli::AskYes(question) ||
        (downgrade && !cli::AskYes("This firmware is OLDER than the one on the " + device +
                                   ". Really go back to the older version?")))
        return Failure("firmware update cancelled");
    request.words.emplace_back("--yes");
    return Carry(options, request);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    std::string error;
    const std::optional<cli::Options> options = cli::ParseOptions(args, error);
    if (!options) {
        std::cerr << "vtctl: " << error << " (vtctl --help)\n";
        return kStatusUsage;
    }
    if (options->help) {
        std::cout << (options->words.empty() ? cli::ToolHelp()
                                             : cli::CommandHelp(options->words.front()));
        return kStatusOk;
    }
    if (options->version) {
        std::cout << "vtctl " << VT_VERSION << "\n";
        return kStatusOk;
    }
    std::vector<std::string> words = cli::RequestWords(*options, QDir::currentPath().toStdString());
    // The program and the devices know `watch` and `doctor` only as plain words: --json is the
    // tool's own form of their output.
    const bool json = std::erase(words, "--json") > 0;
    const std::string command = words.front();
    if (command == "doctor") {
        if (words.size() > 1) {
            std::cerr << "vtctl: usage: doctor [--json]\n";
            return kStatusUsage;
        }
        const auto findings = cli::RunDoctor(QCoreApplication::applicationDirPath().toStdString());
        return json ? cli::PrintFindingsJson(findings) : cli::PrintFindings(findings);
    }
    if (command == "watch") {
        struct sigaction action {};
        action.sa_handler = RequestStop;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, nullptr);
        ::sigaction(SIGTERM, &action, nullptr);
        watchAsJson = json;
    } else if (json) {
        words.emplace_back("--json");
    }
    const control::Request request{words};
    control::Reply reply = Carry(*options, request);
    if (reply.status == kStatusConfirm) reply = Confirm(*options, request, reply);
    std::cout << reply.out << std::flush;
    if (!reply.err.empty()) std::cerr << "vtctl: " << reply.err << std::flush;
    return reply.status;
}
