#pragma once
// Transfer tracing for any HID backend: the controller reports every report that passes, and a
// trace sink records it. HidTraceFile writes the lines of `--trace-hid FILE`:
//   <ms> <device> <out|in|fget|fset> <report-id> <hex>
// milliseconds since the trace started, the device's role name, the report id in decimal, the
// bytes after the report id as lower-case hex pairs; a failed transfer's line ends with " !".

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include <QElapsedTimer>
#include <QTimer>

namespace vt::hid {

class HidDevice;

enum class TraceKind { Out, In, FeatureGet, FeatureSet };

class HidTraceSink {
  public:
    virtual ~HidTraceSink() = default;
    // `report` starts with the report id byte.
    virtual void OnTransfer(const HidDevice& device, TraceKind kind,
                            std::span<const std::uint8_t> report, bool ok) = 0;
};

// The role name of a device in the trace: "keyboard", "keyboard-boot", "mousepad",
// "mousepad-boot", or "vvvv:pppp" (hex) for anything else.
std::string TraceDeviceName(const HidDevice& device);

// One trace line without its line feed.
std::string FormatTraceLine(std::int64_t ms, const std::string& device, TraceKind kind,
                            std::span<const std::uint8_t> report, bool ok);

// Appends the lines to the file a quarter of a second after the first unwritten one, when many
// are waiting, and when destroyed. The file is opened once: a regular file is emptied first, and
// anything else (a terminal, a pipe, /dev/null) is written as it is, never replaced.
class HidTraceFile : public QObject, public HidTraceSink {
    Q_OBJECT
  public:
    explicit HidTraceFile(const std::filesystem::path& path, QObject* parent = nullptr);
    ~HidTraceFile() override;
    HidTraceFile(const HidTraceFile&) = delete;
    HidTraceFile& operator=(const HidTraceFile&) = delete;

    // False when the file could not be opened; the lines are then dropped.
    bool IsOpen() const { return fd_ >= 0; }
    void OnTransfer(const HidDevice& device, TraceKind kind, std::span<const std::uint8_t> report,
                    bool ok) override;
    // Writes the waiting lines; false when the file is not open or a write failed (the lines
    // are dropped either way, so a broken trace never grows in memory).
    bool Flush();

  private:
    int fd_ = -1;
    std::string pending_;
    QElapsedTimer clock_;
    QTimer flushTimer_;
};

}  // namespace vt::hid
