/*
 * Keeps the pointer to the current page services, which starts at a do-nothing object and is never
 * null, so pages can call Services() without a check.
 */
#include "ui/pages/view/page_services.h"

#include <QWidget>

namespace vt {
namespace {

PageServices nullServices;
PageServices* currentServices = &nullServices;

}  // namespace

bool PageServices::PlaceControlOnElement(skin::SkinPage*, std::string_view, QWidget* control, bool,
                                         skin::Colour, skin::Colour) {
    if (control) control->hide();
    return false;
}

PageServices& Services() {
    return *currentServices;
}

// The object is not owned here, so it must stay alive until another one or null is set.
void SetPageServices(PageServices* services) {
    currentServices = services ? services : &nullServices;
}

}  // namespace vt
