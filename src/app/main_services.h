#pragma once
// The services every window, page and device object reaches the one main window through. Each
// is safe to call when no main window exists: it then does nothing and returns a neutral value.

#include <QRect>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

#include "skin/skin_page.h"
#include "ui/controls/runtime_controls.h"

class QMenu;
class QWidget;

namespace vt {

class Device;
class MainWindow;

// Devices (registry order) and the current one.
Device* DeviceAt(int index);
int DeviceCount();
Device* CurrentDevice();

// Folders (with a trailing '/').
std::string SkinsFolder();
std::string ConfigFolder();

bool IsDemo();
bool IsBeta();

// The main window.
QWidget* MainWindowHandle();
QRect MainWindowBounds();
bool MainWindowVisible();
void CloseAllWindows(bool mainToo);
void RedrawSkins();
void SetBusy(bool idle);
void SetUpdateCount(int count);
void SetShellHookActive(bool active, bool remember);

// The skinned message box: 1 OK, 2 cancel (also when it cannot be shown).
int MessageBox(const QString& skinFile, const QString& message, const QString& title,
               const QString& message2);

// Profiles of the current device.
int ManageProfiles(int mode, const QRect& bounds);
void ExportProfile(int index);
void ImportProfile(int index);
void RefreshProfileSelector();

// Popup menus at skin elements.
void ShowSkinPopup(QMenu* menu, skin::SkinPage* page, skin::SkinButton* element,
                   const std::function<void(int)>& onClick, bool toTheRight);
void ShowSkinPopupPrepared(QMenu* menu, skin::SkinPage* page, skin::SkinButton* element,
                           const std::function<void(int)>& onClick, bool toTheRight);
// Adds an item with a tag; sets the caption and the default mark of item `index`.
void AddMenuItem(QMenu* menu, const QString& text, int tag);
void SetMenuItem(QMenu* menu, int index, const QString& text, bool isDefault);

// Controls over skin elements, in the main window's font.
void PlaceControl(const QRect& rect, QWidget* control, bool focus, skin::Colour textColour,
                  skin::Colour backColour);
bool PlaceControlOnElement(skin::SkinPage* page, std::string_view element, QWidget* control,
                           bool focus, skin::Colour textColour, skin::Colour backColour);
bool PlaceControlOnElementSkinColour(skin::SkinPage* page, std::string_view element,
                                     QWidget* control, int x, int y, bool focus);
void HideEditControls(QWidget* owner);

// The run-time control tables (null without a main window).
RuntimeControls* Controls();

// Index of `value` in list[0..count), -1 when absent; with append an absent value is written
// into the last entry and that index is returned.
int FindValue(int value, int* list, int count, bool append);

}  // namespace vt
