/*
 * Gives captions on a skin page one look (size 11, white, bold) and lays real widgets over skin
 * elements, using the page and font family from the editor's context.
 */
#include "ui/key_editor/page_controls.h"

#include <QWidget>

#include "ui/controls/control_placement.h"

namespace vt::key_editor {

void SetLabel(skin::SkinPage& page, std::string_view name, const QString& text, int alignment) {
    page.SetElementCaption(name, text, alignment, 11, kWhite, skin::kBold, true, true, false);
}

void SetButtonCaption(skin::SkinPage& page, std::string_view name, const QString& text) {
    page.SetElementCaption(name, text, -1, 11, kWhite, skin::kBold, false, false, false);
}

void PlaceOn(const KeyEditorContext& context, std::string_view element, QWidget* control,
             bool focus) {
    // A string_view need not end in a zero byte, so its length is passed along with the data.
    control->setObjectName(
        QString::fromUtf8(element.data(), static_cast<qsizetype>(element.size())));
    controls::PlaceControlOnElement(context.page, element, control, focus, skin::kNoColour,
                                    skin::kNoColour, context.fontFamily);
}

}  // namespace vt::key_editor
