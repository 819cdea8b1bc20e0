#pragma once
// The command protocol both settings devices speak, declared field by field.
//
// A command is an output report: report id, command code, a 16-bit parameter (an address for the
// memory commands), the data length (for a memory read the byte count), the data, zeros to the
// end of the device's output report. The device answers with an input report whose first data
// byte echoes the command; a memory-data answer (code 3) carries the address, the length and the
// bytes read. Notifications use the same input report with their own codes.

#include <cstddef>
#include <cstdint>

#include "platform/wire/le_codec.h"

namespace vt::commands {

// Command codes both devices take.
enum Code : std::uint8_t {
    kStatus = 1,       // answered by code 1 with the settings the device runs with
    kBeginWrite = 2,   // before memory writes
    kReadMemory = 3,   // answered by code 3 (memory data)
    kWriteMemory = 5,  // up to kMemoryChunk bytes at the parameter's address
    kEndWrite = 7,     // after memory writes
};

// Answer codes of the input report, byte 0.
inline constexpr std::uint8_t kStatusAnswer = 1;
inline constexpr std::uint8_t kMemoryDataAnswer = 3;
// A status answer's settings follow its code.
inline constexpr std::size_t kStatusDataOffset = 1;

// The bytes before a command's data.
struct CommandHeader {
    static constexpr std::size_t kSize = 5;

    std::uint8_t reportId = 0;
    std::uint8_t code = 0;
    std::uint16_t parameter = 0;
    std::uint8_t length = 0;

    template <class Io, class Self>
    static constexpr void Fields(Io& io, Self& self) {
        io.Field(self.reportId);
        io.Field(self.code);
        io.Field(self.parameter);
        io.Field(self.length);
    }
};
static_assert(wire::SizeOf<CommandHeader>() == CommandHeader::kSize);

// The bytes before a memory-data answer's data (input report data, report id apart).
struct MemoryAnswerHeader {
    static constexpr std::size_t kSize = 4;

    std::uint8_t code = 0;
    std::uint16_t address = 0;
    std::uint8_t length = 0;

    template <class Io, class Self>
    static constexpr void Fields(Io& io, Self& self) {
        io.Field(self.code);
        io.Field(self.address);
        io.Field(self.length);
    }
};
static_assert(wire::SizeOf<MemoryAnswerHeader>() == MemoryAnswerHeader::kSize);

}  // namespace vt::commands
