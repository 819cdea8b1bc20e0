#pragma once
// The process-wide state of the program, one instance, reached through App().

#include <string>

namespace vt {

// The inter-instance and skin-engine messages, with the same numbers as window messages.
inline constexpr unsigned kMessageBase = 0x0400;
inline constexpr unsigned kCloseRequest = kMessageBase + 111;
inline constexpr unsigned kProfileSwitchRequest = kMessageBase + 112;
inline constexpr unsigned kShowRequest = kMessageBase + 113;
inline constexpr unsigned kWindowMovedMessage = kMessageBase + 200;

// Values that every sender and receiver of the requests shares.
inline constexpr int kRequestGuard = 0x56544731;  // "VTG1"
inline constexpr unsigned short kRequestCode = 0x5A17;
inline constexpr unsigned short kDeleteRequestCode = 0x5A18;

inline constexpr const char* kInstanceGuardName = "Tovu Game device integration Semaphore";
inline constexpr const char* kApplicationTitle = "VarkossTallyhall";

struct AppState {
    bool showAtFirstDetection = true;
    bool deleteDataOnExit = false;
    bool started = false;
    bool constructed = false;
    bool demo = false;
    bool beta = false;
    int language = -1;
    std::string supportAddress;
    int exitCode = 0;  // the process's status when start-up ends it
};

AppState& App();

}  // namespace vt
