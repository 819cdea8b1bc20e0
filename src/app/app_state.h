#pragma once
// The process-wide state of the program, one instance, reached through App().

#include <string>

namespace vt {

// The inter-instance and skin-engine messages, with the same numbers as window messages.
inline constexpr unsigned kWmUser = 0x0400;
inline constexpr unsigned WM_APP_CLOSE_REQUEST = kWmUser + 111;
inline constexpr unsigned WM_APP_PROFILE_SWITCH = kWmUser + 112;
inline constexpr unsigned WM_APP_SHOW_REQUEST = kWmUser + 113;
inline constexpr unsigned WM_APP_WINDOW_MOVED = kWmUser + 200;

// Values that every sender and receiver of the requests shares.
inline constexpr int kRequestGuard = 0x56544731;  // "VTG1"
inline constexpr unsigned short kRequestCode = 0x5A17;
inline constexpr unsigned short kDeleteRequestCode = 0x5A18;

inline constexpr const char* kSemaphoreName = "Tovu Game device integration Semaphore";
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
};

AppState& App();

}  // namespace vt
