/*
 * Parses the fault text into settings per device. ParseSimFaultPlan cuts the text at commas, picks
 * the device before the colon and hands the rest to ApplyFault, which looks the name up in a table
 * of numeric faults and then in one of plain switches. The first bad item ends parsing, with the
 * item quoted in the error.
 */
#include "sim/bus/sim_fault_plan.h"

#include <charconv>

namespace vt::sim {

namespace {

constexpr int kMaxCount = 1000000;
constexpr int kMaxMs = 600000;
// Below this a device would spend all its time being plugged in and never answer.
constexpr int kMinChurnMs = 10;

// The whole text must be a number in range: from_chars stops at the first foreign character, so
// 10x fails on the end check, while an empty text, a leading plus and an overflow fail in `ec`.
std::optional<int> Number(std::string_view text, int min, int max) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

// Applies `fault` (with `value`, empty when none was given) to `plan`; false with `error` set.
bool ApplyFault(SimDeviceFaultPlan& plan, std::string_view fault, std::string_view value,
                bool hasValue, std::string& error) {
    struct Counted {
        std::string_view name;
        int min;
        int max;
        int* target;
    };
    SimFaults& f = plan.faults;
    // The ranges start at 0 or above, so the -1 settings of SimFaults cannot be given in the text;
    // leaving a fault out keeps its default.
    const Counted counted[] = {{"unplug-after", 0, kMaxCount, &f.unplugAfterTransfers},
                               {"churn", kMinChurnMs, kMaxMs, &plan.churnMs},
                               {"reply-delay", 0, kMaxMs, &f.replyDelayMs},
                               {"drop-replies", 0, kMaxCount, &f.dropReplies},
                               {"stall-feature", 0, 255, &f.stallFeatureRead}};
    for (const Counted& c : counted) {
        if (fault != c.name) continue;
        const auto number = hasValue ? Number(value, c.min, c.max) : std::nullopt;
        if (!number) {
            error = std::string(fault) + " needs a number from " + std::to_string(c.min) + " to " +
                    std::to_string(c.max);
            return false;
        }
        *c.target = *number;
        return true;
    }
    const std::pair<std::string_view, bool*> switches[] = {{"wrong-echo", &f.wrongEcho},
                                                           {"bad-checksums", &f.badChecksums},
                                                           {"reject-writes", &f.rejectWrites},
                                                           {"reset-on-resume", &f.resetOnResume}};
    for (const auto& [name, target] : switches) {
        if (fault != name) continue;
        // An equals sign alone counts as a value, so wrong-echo= is refused too.
        if (hasValue) {
            error = std::string(fault) + " takes no value";
            return false;
        }
        *target = true;
        return true;
    }
    error = "unknown fault '" + std::string(fault) + "'";
    return false;
}

}  // namespace

std::optional<SimFaultPlan> ParseSimFaultPlan(std::string_view text, std::string& error) {
    SimFaultPlan plan;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        // The npos case needs its own branch: npos + 1 wraps to 0 and would parse the same text
        // again without end. A trailing comma leaves an empty text and is accepted; an empty item
        // between commas is an error.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);

        const std::size_t colon = item.find(':');
        const std::string_view device = item.substr(0, colon);
        SimDeviceFaultPlan* target = device == "keyboard"   ? &plan.keyboard
                                     : device == "mousepad" ? &plan.mousePad
                                                            : nullptr;
        // Without a colon, `device` is the whole item, so a bare keyboard does match and has to be
        // caught here.
        if (!target || colon == std::string_view::npos) {
            error = "'" + std::string(item) + "': expected keyboard:FAULT or mousepad:FAULT";
            return std::nullopt;
        }
        const std::string_view rest = item.substr(colon + 1);
        const std::size_t equals = rest.find('=');
        const bool hasValue = equals != std::string_view::npos;
        const std::string_view value = hasValue ? rest.substr(equals + 1) : std::string_view();
        if (!ApplyFault(*target, rest.substr(0, equals), value, hasValue, error)) {
            error = "'" + std::string(item) + "': " + error;
            return std::nullopt;
        }
        target->any = true;
    }
    return plan;
}

}  // namespace vt::sim
