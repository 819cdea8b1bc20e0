#pragma once
// The process-wide state of the program, one instance, reached through App().

#include <string>

#include "platform/guard/instance_messages.h"

namespace vt {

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
