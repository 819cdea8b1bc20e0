/*
 * Stores the pad reference it is given; Build just returns 1, and the other overrides have empty
 * bodies.
 */
#include "device/mousepad/page/pad_view.h"

#include "device/class_device_mouse_pad.h"

namespace vt {

PadView::PadView(TClassDeviceMousePad& pad) : pad_(pad) {}

PadView::~PadView() = default;

int PadView::Build(const std::string&, QWidget*, int, int) {
    return 1;
}

void PadView::Show(int) {}
void PadView::Refresh() {}
void PadView::ApplyLanguage() {}

}  // namespace vt
