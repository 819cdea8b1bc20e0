#pragma once
// The controls the main window creates at run time for device pages and other windows: popup
// menus, edits, timers and colour panel groups. Each kind has a table of at most 256 entries; a
// full table makes the request fail. Creation is idempotent: when the caller's pointer already
// holds a control nothing is created. A control belongs to the given owner (the default owner
// when none is given).

#include <QPointer>
#include <functional>
#include <vector>

#include "ui/controls/colour_panel.h"

class QKeyEvent;
class QLineEdit;
class QMenu;
class QTimer;
class QWidget;

namespace vt {

class RuntimeControls {
  public:
    static constexpr int kMaxEntries = 256;
    using EditChange = std::function<void(QLineEdit*)>;
    // True swallows the key.
    using EditKeyPress = std::function<bool(QLineEdit*, QKeyEvent*)>;

    explicit RuntimeControls(QWidget* defaultOwner) : defaultOwner_(defaultOwner) {}

    bool CreatePopupMenu(QMenu*& ref, QWidget* owner);
    // centred: a centred edit for numbers; otherwise a plain edit. Hidden and frameless.
    bool CreateEdit(QLineEdit*& ref, bool readOnly, QWidget* owner, EditChange onChange,
                    EditKeyPress onKeyPress, int maxLength, bool centred);
    bool CreateTimer(QTimer*& ref, int interval, QObject* owner, std::function<void()> onTimer,
                     bool enabled);
    bool CreateColourPanel(ColourPanelGroup*& ref, ColourPanelGroup::ColourHandler onColour,
                           QWidget* owner, ColourPanelGroup::EditHandler onEdit);

    // Hides every edit and colour panel group owned by `owner` (null: all of them).
    void HideEditControls(QWidget* owner);

  private:
    QWidget* Owner(QWidget* owner) const { return owner ? owner : defaultOwner_; }

    QWidget* defaultOwner_;
    std::vector<QPointer<QMenu>> menus_;
    std::vector<QPointer<QLineEdit>> edits_;
    std::vector<QPointer<QTimer>> timers_;
    std::vector<QPointer<ColourPanelGroup>> panels_;
};

}  // namespace vt
