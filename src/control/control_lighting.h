#pragma once
// The lighting of a device's current profile as the tool reads and edits it: the keyboard's
// current mode with its effect's record, the mouse pad's settings block. Effects are named by
// their lower-case English names or their numbers; speed runs 1 (fast) to 3 (slow) and
// brightness 0 (off) to 3 on both kinds. The colour is --colour or --color.

#include <QJsonObject>
#include <optional>
#include <string>

#include "control/control_words.h"

namespace vt {

class Device;

// The lighting options of `words` applied to the current profile and shown on the device as
// the lighting page shows an edit; an error (nothing changed) when a value does not fit.
std::optional<std::string> EditLighting(Device& device, const CommandWords& words);
QJsonObject DescribeLighting(Device& device);
// The description as one line: "mode 2 effect wave colour FF0000 speed 2 brightness 3".
std::string LightingLine(const QJsonObject& lighting);

}  // namespace vt
