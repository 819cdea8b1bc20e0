#pragma once
// What the program's instances and its command-line tool agree on: the name of the instance
// guard, and the messages between instances with the values every sender and receiver shares
// (the same numbers as window messages).

namespace vt {

inline constexpr unsigned kMessageBase = 0x0400;
inline constexpr unsigned kCloseRequest = kMessageBase + 111;
inline constexpr unsigned kProfileSwitchRequest = kMessageBase + 112;
inline constexpr unsigned kShowRequest = kMessageBase + 113;
inline constexpr unsigned kWindowMovedMessage = kMessageBase + 200;

inline constexpr int kRequestGuard = 0x56544731;  // "VTG1"
inline constexpr unsigned short kRequestCode = 0x5A17;
inline constexpr unsigned short kDeleteRequestCode = 0x5A18;

inline constexpr const char* kInstanceGuardName = "Tovu Game device integration Semaphore";

}  // namespace vt
