/*
 * Creates Qt objects on request and keeps a weak pointer to each in one table per kind. Each
 * creator takes the same path: a filled reference succeeds at once, a full table fails, and
 * otherwise the object is built, handed back through the reference and recorded. The Qt parent
 * deletes the objects; the tables only watch them, so an entry turns null when its object dies.
 * HideEditControls walks the edit and panel tables.
 */
#include "ui/controls/runtime_controls.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "skin/center_edit.h"

namespace vt {

namespace {

// Hands the key presses of one edit to its handler.
class KeyPressFilter : public QObject {
  public:
    // The edit is the filter's parent, so the filter dies with it and edit_ cannot dangle while
    // events arrive.
    KeyPressFilter(QLineEdit* edit, RuntimeControls::EditKeyPress handler)
        : QObject(edit), edit_(edit), handler_(std::move(handler)) {}

  protected:
    // The handler's true stops the key before the edit sees it; events other than key presses pass
    // through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ && event->type() == QEvent::KeyPress)
            return handler_(edit_, static_cast<QKeyEvent*>(event));
        return false;
    }

  private:
    QLineEdit* edit_;
    RuntimeControls::EditKeyPress handler_;
};

// Entries of destroyed objects are dropped before counting, so only live ones use up the limit:
// 256 entries with one dead leave 255, and one more fits.
template <typename T>
bool Full(std::vector<QPointer<T>>& table) {
    std::erase_if(table, [](const QPointer<T>& p) { return p.isNull(); });
    return static_cast<int>(table.size()) >= RuntimeControls::kMaxEntries;
}

}  // namespace

bool RuntimeControls::CreatePopupMenu(QMenu*& ref, QWidget* owner) {
    // The reference must start as null. One left pointing at a deleted menu would count as
    // existing.
    if (ref) return true;
    if (Full(menus_)) return false;
    ref = new QMenu(Owner(owner));
    menus_.emplace_back(ref);
    return true;
}

bool RuntimeControls::CreateEdit(QLineEdit*& ref, bool readOnly, QWidget* owner,
                                 EditChange onChange, EditKeyPress onKeyPress, int maxLength,
                                 bool centred) {
    if (ref) return true;
    if (Full(edits_)) return false;
    QLineEdit* edit = centred ? new skin::CenterEdit(Owner(owner)) : new QLineEdit(Owner(owner));
    // An explicit hide keeps the edit hidden when its parent is shown later.
    edit->hide();
    edit->setFrame(false);
    edit->setReadOnly(readOnly);
    // Zero or a negative length keeps Qt's default limit.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    // textChanged also fires when code sets the text, so the handler must cope with changes the
    // user did not type.
    if (onChange)
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, onChange] { onChange(edit); });
    if (onKeyPress) edit->installEventFilter(new KeyPressFilter(edit, std::move(onKeyPress)));
    ref = edit;
    edits_.emplace_back(edit);
    return true;
}

bool RuntimeControls::CreateTimer(QTimer*& ref, int interval, QObject* owner,
                                  std::function<void()> onTimer, bool enabled) {
    if (ref) return true;
    if (Full(timers_)) return false;
    // The owner may be any QObject here, so the Owner helper, which takes widgets, cannot be used.
    auto* timer = new QTimer(owner ? owner : defaultOwner_);
    timer->setInterval(interval);
    if (onTimer) QObject::connect(timer, &QTimer::timeout, timer, std::move(onTimer));
    if (enabled) timer->start();
    ref = timer;
    timers_.emplace_back(timer);
    return true;
}

bool RuntimeControls::CreateColourPanel(ColourPanelGroup*& ref,
                                        ColourPanelGroup::ColourHandler onColour, QWidget* owner,
                                        ColourPanelGroup::EditHandler onEdit) {
    if (ref) return true;
    if (Full(panels_)) return false;
    ref = new ColourPanelGroup(Owner(owner), std::move(onColour), std::move(onEdit));
    panels_.emplace_back(ref);
    return true;
}

void RuntimeControls::HideEditControls(QWidget* owner) {
    // Dead entries are only removed on creation, so null ones must be skipped here. Ownership
    // means the direct parent; an edit deeper inside the owner is not hidden.
    for (const QPointer<QLineEdit>& edit : edits_)
        if (edit && (!owner || edit->parentWidget() == owner)) edit->hide();
    // A group is a QObject, not a widget, so its field, bar and three edits are hidden one by one.
    for (const QPointer<ColourPanelGroup>& group : panels_) {
        if (!group || (owner && group->parent() != owner)) continue;
        group->Panel()->hide();
        group->TrackBar()->hide();
        for (int c = 0; c < 3; ++c) group->Edit(c)->hide();
    }
}

}  // namespace vt
