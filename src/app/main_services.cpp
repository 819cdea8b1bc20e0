/*
 * Free functions that look up the main window at each call and forward to it, so callers need no
 * pointer of their own. Device queries go one step further, through the window's registry, and
 * either link may be missing. Without a window, queries return null, zero, false or empty values
 * and commands do nothing, while dialogs report a result that is not a success. The menu, control
 * placement and list helpers work without the window.
 */
#include "app/main_services.h"

#include <QAction>
#include <QMenu>

#include "app/app_state.h"
#include "app/main_window.h"
#include "device/registry/device_registry.h"
#include "ui/controls/control_placement.h"
#include "ui/lang/lang_text.h"
#include "ui/message_box/message_box_window.h"

namespace vt {

namespace {

MainWindow* Main() {
    return MainWindow::Instance();
}

// Null either when there is no main window or when the window has no registry, so callers need
// only one test.
DeviceRegistry* Registry() {
    return Main() ? Main()->Registry() : nullptr;
}

}  // namespace

Device* DeviceAt(int index) {
    return Registry() ? Registry()->DeviceAt(index) : nullptr;
}

int DeviceCount() {
    return Registry() ? Registry()->DeviceCount() : 0;
}

Device* CurrentDevice() {
    return Registry() ? Registry()->CurrentDevice() : nullptr;
}

std::string SkinsFolder() {
    return Main() ? Main()->Folders().skins : std::string();
}

std::string ConfigFolder() {
    return Main() ? Main()->Folders().config : std::string();
}

bool IsDemo() {
    return App().demo;
}

bool IsBeta() {
    return App().beta;
}

QWidget* MainWindowHandle() {
    // The conversion to QWidget keeps null as null.
    return Main();
}

QRect MainWindowBounds() {
    // For a top-level window geometry() leaves out the window frame, unlike frameGeometry().
    return Main() ? Main()->geometry() : QRect();
}

bool MainWindowVisible() {
    return Main() && Main()->isVisible();
}

// With mainToo the main window is asked to close and the hint is not touched here; otherwise only
// a visible form hint is ended, with result 2, the message box's cancel.
void CloseAllWindows(bool mainToo) {
    if (!Main()) return;
    if (mainToo) {
        Main()->close();
        return;
    }
    if (MessageBoxWindow* hint = Main()->FormHint(); hint && hint->isVisible()) hint->done(2);
}

void RedrawSkins() {
    if (Main()) Main()->RedrawSkins();
}

// The flag is inverted against the name: true ends the busy state and false starts it.
void SetBusy(bool idle) {
    if (Main()) Main()->SetBusy(idle);
}

void SetUpdateCount(int count) {
    if (Main()) Main()->SetUpdateCount(count);
}

void SetShellHookActive(bool active, bool remember) {
    if (Main()) Main()->SetShellHookActive(active, remember);
}

int MessageBox(const QString& skinFile, const QString& message, const QString& title,
               const QString& message2) {
    // Without a window the answer is cancel, so a question nobody saw is not taken as agreed.
    return Main() ? Main()->MessageBox(skinFile, message, title, message2) : 2;
}

int ManageProfiles(int mode, const QRect& bounds) {
    // -1 stands for "no window", leaving 0 and up to the window's own answers.
    return Main() ? Main()->ManageProfiles(mode, bounds) : -1;
}

void ExportProfile(int index) {
    if (Main()) Main()->ExportProfile(index);
}

void ImportProfile(int index) {
    if (Main()) Main()->ImportProfile(index);
}

void RefreshProfileSelector() {
    if (Main()) Main()->RefreshProfileSelector();
}

void ShowSkinPopup(QMenu* menu, skin::SkinPage* page, skin::SkinButton* element,
                   const std::function<void(int)>& onClick, bool toTheRight) {
    if (Main()) Main()->ShowSkinPopup(menu, page, element, onClick, toTheRight);
}

void ShowSkinPopupPrepared(QMenu* menu, skin::SkinPage* page, skin::SkinButton* element,
                           const std::function<void(int)>& onClick, bool toTheRight) {
    if (Main()) Main()->ShowSkinPopupPrepared(menu, page, element, onClick, toTheRight);
}

void AddMenuItem(QMenu* menu, const QString& text, int tag) {
    // The tag travels in the action's data, so it doesn't depend on the item's position.
    if (menu) menu->addAction(text)->setData(tag);
}

void SetMenuItem(QMenu* menu, int index, const QString& text, bool isDefault) {
    // The index counts actions, separators included: a menu with three actions accepts 0 to 2, and
    // other values change nothing.
    if (!menu || index < 0 || index >= menu->actions().size()) return;
    QAction* item = menu->actions()[index];
    item->setText(text);
    if (isDefault)
        menu->setDefaultAction(item);
    else if (menu->defaultAction() == item)
        menu->setDefaultAction(nullptr);
}

void PlaceControl(const QRect& rect, QWidget* control, bool focus, skin::Colour textColour,
                  skin::Colour backColour) {
    controls::PlaceControl(rect, control, focus, textColour, backColour);
}

bool PlaceControlOnElement(skin::SkinPage* page, std::string_view element, QWidget* control,
                           bool focus, skin::Colour textColour, skin::Colour backColour) {
    return controls::PlaceControlOnElement(page, element, control, focus, textColour, backColour,
                                           MainFontName());
}

bool PlaceControlOnElementSkinColour(skin::SkinPage* page, std::string_view element,
                                     QWidget* control, int x, int y, bool focus) {
    return controls::PlaceControlOnElementSkinColour(page, element, control, x, y, focus,
                                                     MainFontName());
}

void HideEditControls(QWidget* owner) {
    if (Main()) Main()->Controls().HideEditControls(owner);
}

RuntimeControls* Controls() {
    return Main() ? &Main()->Controls() : nullptr;
}

// The first match wins when a value occurs twice. Appending does not grow the list but overwrites
// its last entry: with {4, 7, 9}, count 3 and value 5, the list becomes {4, 7, 5} and 2 is
// returned, so the 9 is lost. A null or empty list gives -1 even with append.
int FindValue(int value, int* list, int count, bool append) {
    if (!list || count <= 0) return -1;
    for (int i = 0; i < count; ++i)
        if (list[i] == value) return i;
    if (!append) return -1;
    list[count - 1] = value;
    return count - 1;
}

}  // namespace vt
