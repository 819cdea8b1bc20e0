#pragma once
// What the skinned modal dialogs share: building the page on the dialog, placing it over its
// owner with the page's mask and running it, and the text beside a radio or check box.

#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>

#include "skin/skin_page.h"

class QDialog;

namespace vt::skin {

// Builds `page` from the skin file on `dialog` (replacing any earlier page), gives the dialog
// the page's size, centres it over `over` with the page's mask, lets `build` fill the page in and
// runs the dialog modally; Enter and Escape click the page's OK and Cancel (UseDialogKeys). 1
// when it was accepted, 2 when it was cancelled, when the page could not be built or when
// `build` returned false (in those two cases nothing shows). The page stays set: the caller
// frees it once it is done with what sits on it.
int RunSkinDialog(QDialog& dialog, std::unique_ptr<SkinPage>& page, const QString& skinsFolder,
                  const QString& skinFile, const QRect& over, ElementHandler onElement,
                  const std::function<bool(SkinPage&)>& build);

// Enter clicks the page's BUTTON_OK (or BUTTON_OK1), Escape its BUTTON_CANCEL (or the close
// button, BUTTON_EXIT), the names the program's dialog skins give them.
void UseDialogKeys(SkinPage& page);

// The text of a radio or check element, right of its drawn box.
void SetOptionCaption(SkinPage& page, std::string_view name, const QString& text);

}  // namespace vt::skin
