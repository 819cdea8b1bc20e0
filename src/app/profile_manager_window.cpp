/*
 * Runs a modal skinned dialog on working_, a copy of the caller's profile buffer.
 * ManageProfileNames makes the copy and Build fills the skin from it; after that, clicks arrive in
 * SkinClick, and keys and mouse presses in eventFilter. CommitName and CommitPath move text from
 * the edits into working_, and ShowProfile moves it the other way. The caller's buffer changes
 * only on OK, on Apply and during Import. buffer_ and actions_ are set only while the dialog runs.
 */
#include "app/profile_manager_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>
#include <array>
#include <string_view>

#include "skin/skin_dialog.h"
#include "ui/controls/control_placement.h"
#include "ui/lang/lang_text.h"

namespace vt {

namespace {

constexpr skin::Colour kWhite = 0xFFFFFF;
constexpr skin::Colour kMuted = 0xC0C0C0;
// The lowest byte is red: 0xEEE02F holds red 2F, green E0 and blue EE.
constexpr skin::Colour kAccent = 0xEEE02F;  // #2FE0EE

// The position is the profile index: entry n goes with kCompanions[n] and with names[n] and
// paths[n] of the buffer.
constexpr std::array<std::string_view, 5> kProfiles = {"Profile1", "Profile2", "Profile3",
                                                       "Profile4", "Profile5"};
constexpr std::array<std::string_view, 5> kCompanions = {"Profile1_1", "Profile2_1", "Profile3_1",
                                                         "Profile4_1", "Profile5_1"};
constexpr std::array<std::string_view, 3> kOkNames = {"BUTTON_OK", "OK", "Ok"};
// Names are compared exactly as spelled here, so each accepted spelling needs its own entry.
constexpr std::array<std::string_view, 5> kCancelNames = {"BUTTON_CANCEL", "BUTTON_EXIT", "Cancel",
                                                          "Cancle", "Exit"};

template <std::size_t N>
QString FromUnits(const std::array<char16_t, N>& units) {
    // Without a zero in the array, find returns the end and all N units are taken.
    const auto end = std::find(units.begin(), units.end(), u'\0');
    return QString::fromUtf16(units.data(), end - units.begin());
}

// The field is zeroed and takes at most `maxLength` units of `text`; its last unit stays 0.
template <std::size_t N>
void StoreUnits(std::array<char16_t, N>& units, const QString& text, int maxLength) {
    units.fill(0);
    // For a name, maxLength is 20 and N is 21: a text of 25 units gives min(25, 20, 20) = 20, and
    // unit 20 keeps the zero from the fill.
    const int length =
        std::min<int>({static_cast<int>(text.size()), maxLength, static_cast<int>(N) - 1});
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), length, units.begin());
}

// The length limit is the one the commit methods pass to StoreUnits, so typed text is not cut
// again when stored. The edit stays hidden until it is placed on a skin element.
QLineEdit* MakeEdit(QWidget* parent, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    edit->setFrame(false);
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->hide();
    return edit;
}

// The widget of the window `window` at the screen point `global` (the window's own widget
// where no child is); null when the window shows no widget.
const QWidget* WidgetUnder(const QObject* window, QPoint global) {
    // The filter receives a QWindow, not a widget, so the widget is found by comparing window
    // handles. childAt expects coordinates local to that widget.
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() != window) continue;
        const QWidget* child = top->childAt(top->mapFromGlobal(global));
        return child ? child : top;
    }
    return nullptr;
}

}  // namespace

ProfileManagerWindow::ProfileManagerWindow(QWidget* parent)
    : QDialog(parent), nameEdit_(MakeEdit(this, kMaxName)), pathEdit_(MakeEdit(this, kMaxPath)) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    // While the dialog runs, the filter on qApp sees a key press first; when it returns true, this
    // second filter is not called for the same event.
    for (QLineEdit* edit : {nameEdit_, pathEdit_}) edit->installEventFilter(this);
}

ProfileManagerWindow::~ProfileManagerWindow() = default;

int ProfileManagerWindow::ManageProfileNames(const QString& skinsFolder, const QString& skinFile,
                                             ProfileExchange* buffer, const QRect& over,
                                             Actions actions) {
    buffer_ = buffer;
    working_ = buffer ? *buffer : ProfileExchange{};
    // The index is used on five-entry arrays without further tests, so a value outside 0 to 4 is
    // pulled in: 7 becomes 4 and -1 becomes 0.
    working_.selected = std::clamp(working_.selected, 0, static_cast<int>(kProfiles.size()) - 1);
    actions_ = std::move(actions);
    const int result = skin::RunSkinDialog(
        *this, skin_, skinsFolder, skinFile, over,
        [this](skin::SkinPage*, skin::SkinButton* element) { SkinClick(element); },
        [this](skin::SkinPage&) {
            Build();
            // Presses in the program's other windows count too, so the filter sits on the
            // application, and only once the skin has been built.
            qApp->installEventFilter(this);
            return true;
        });
    // Qt ignores the removal of a filter that was not installed, so this also holds when the build
    // callback did not run.
    qApp->removeEventFilter(this);
    // The edits outlive the page's surface they sat on.
    for (QLineEdit* edit : {nameEdit_, pathEdit_}) {
        edit->hide();
        // The new parent has to be set before skin_.reset(), because a QWidget deletes its
        // children with itself.
        edit->setParent(this);
    }
    skin_.reset();
    if (result == 1 && buffer_) *buffer_ = working_;
    // The caller's buffer and the callbacks are not kept past this call; Apply and Import test
    // buffer_ for null.
    buffer_ = nullptr;
    actions_ = {};
    return result;
}

// Runs inside RunSkinDialog, when skin_ already holds the page. Captions and the selected button
// come from working_, so that must be filled before.
void ProfileManagerWindow::Build() {
    skin::SkinPage& page = *skin_;
    const auto bold = skin::kBold;
    page.SetElementCaption("Caption Title", LangText(125), -1, 20, kAccent, bold, true, false,
                           false);
    const std::pair<const char*, int> captions[] = {{"Caption Profile List", 222},
                                                    {"Caption Profile Item", 223},
                                                    {"Caption Profile Name", 224},
                                                    {"Caption Profile Path", 225}};
    for (const auto& [name, row] : captions)
        page.SetElementCaption(name, LangText(row), -1, 12, kWhite, bold, true, false, false);
    page.SetElementCaption("Caption Hint Profile Name", LangText(224), -1, 9, kMuted, 0, true,
                           false, false);
    const std::pair<const char*, int> buttons[] = {{"BUTTON_OK", 80},     {"BUTTON_CANCEL", 82},
                                                   {"Profile Apply", 81}, {"browser1", 130},
                                                   {"Import", 181},       {"Export", 182}};
    for (const auto& [name, row] : buttons)
        page.SetElementCaption(name, LangText(row), 0, 10, kWhite, bold, false, false, false);

    page.MakeToggleGroup(kProfiles, 0);
    for (std::size_t n = 0; n < kProfiles.size(); ++n) {
        page.SetElementCaption(kProfiles[n], FromUnits(working_.names[n]), 0, 10, kWhite, bold,
                               false, false, false);
        // The companion's caption ends in the profile's number counted from 1, so index 0 shows 1.
        page.SetElementCaption(kCompanions[n], LangText(86) + QString::number(n + 1), -1, 10,
                               kMuted, bold, false, false, false);
        page.LinkElements(kProfiles[n], kCompanions[n], true, true);
    }
    page.SetElementChecked(kProfiles[static_cast<std::size_t>(working_.selected)], true);
    const QString family = font().family();
    for (auto [edit, name] : {std::pair{nameEdit_, "Profile name"},
                              std::pair{pathEdit_, "Gaming path to executeable"}}) {
        edit->setParent(page.Surface());
        controls::PlaceControlOnElement(&page, name, edit, false, kWhite, skin::kNoColour, family);
    }
    ShowProfile(-1, true, true);
    page.Present(true);
    if (nameEdit_->isVisible()) {
        // Focus and selection come after ShowProfile, since setText would drop a selection made
        // earlier.
        nameEdit_->setFocus();
        nameEdit_->selectAll();
    }
}

// Selects the profile and reloads the edits named by the flags from working_; text typed there but
// not committed is lost. A call that changes the profile must pass both flags, or an edit would
// keep the old profile's text and the next commit would store it in the new one.
void ProfileManagerWindow::ShowProfile(int i, bool name, bool path) {
    if (i < 0) i = working_.selected;
    working_.selected = i;
    const auto n = static_cast<std::size_t>(i);
    if (name) nameEdit_->setText(FromUnits(working_.names[n]));
    if (path) pathEdit_->setText(FromUnits(working_.paths[n]));
    if (skin_) {
        skin_->SetElementText(kProfiles[n], nameEdit_->text());
        skin_->Present();
    }
}

// Stores the name, then reloads the edit to show what was kept. The path edit is left out, so text
// being typed there survives.
void ProfileManagerWindow::CommitName() {
    StoreUnits(working_.names[static_cast<std::size_t>(working_.selected)], nameEdit_->text(),
               kMaxName);
    ShowProfile(-1, true, false);
}

void ProfileManagerWindow::CommitPath() {
    StoreUnits(working_.paths[static_cast<std::size_t>(working_.selected)], pathEdit_->text(),
               kMaxPath);
    ShowProfile(-1, false, true);
}

// A left press outside the edits has already committed both visible ones in eventFilter while this
// window is active, so its click finds working_ up to date. That is why OK and a change of profile
// need no commit here.
void ProfileManagerWindow::SkinClick(skin::SkinButton* element) {
    if (!element) return;
    const std::string_view name = element->name;
    if (skin::IndexOfName(name, kOkNames) >= 0) {
        done(QDialog::Accepted);
    } else if (skin::IndexOfName(name, kCancelNames) >= 0) {
        done(QDialog::Rejected);
    } else if (const int profile = skin::IndexOfName(name, kProfiles); profile >= 0) {
        ShowProfile(profile, true, true);
    } else if (name == "browser1") {
        // An empty answer, from a cancelled choice or a missing callback, leaves the path as it
        // is.
        const QString chosen = actions_.browse ? actions_.browse(pathEdit_->text()) : QString();
        if (!chosen.isEmpty()) {
            pathEdit_->setText(chosen);
            CommitPath();
        }
    } else if (name == "Profile Apply") {
        Apply();
    } else if (name == "Import") {
        Import();
    } else if (name == "Export") {
        if (actions_.exportProfile) actions_.exportProfile(working_.selected);
    }
}

void ProfileManagerWindow::Apply() {
    if (!buffer_) return;
    *buffer_ = working_;
    // The callback reads the caller's buffer, so the copy has to be made first.
    if (actions_.apply) actions_.apply();
}

// The import works on the device, so its result gets here by way of a new snapshot in the caller's
// buffer, which then replaces working_.
void ProfileManagerWindow::Import() {
    if (actions_.importProfile) actions_.importProfile(working_.selected);
    if (!buffer_) return;
    const int selected = working_.selected;
    if (actions_.snapshot) actions_.snapshot();
    working_ = *buffer_;
    // The snapshot brings the device's current profile as its selection. With profile 3 selected
    // here and 0 current on the device, the buffer says 0; putting 3 back keeps the dialog on the
    // imported profile, and Apply then makes it current.
    working_.selected = selected;
    // The snapshot replaced every name, also those typed for other profiles and not applied.
    if (skin_)
        for (std::size_t n = 0; n < kProfiles.size(); ++n)
            skin_->SetElementText(kProfiles[n], FromUnits(working_.names[n]));
    ShowProfile(-1, true, true);
    Apply();
}

bool ProfileManagerWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == nameEdit_ || watched == pathEdit_) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool name = watched == nameEdit_;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            name ? CommitName() : CommitPath();
            // Returning true keeps the key from QDialog, which would take Escape as a cancel of
            // the whole window.
            return true;
        }
        if (key == Qt::Key_Escape) {
            ShowProfile(-1, name, !name);
            return true;
        }
    }
    // A press is seen here once for the window it happened in and again for each widget it is
    // offered to: only the window's copy counts, and the edit under the pointer is left alone.
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType() && skin_ &&
        isActiveWindow()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const auto button = press->button();
        if (button == Qt::LeftButton || button == Qt::RightButton) {
            const bool enter = button == Qt::LeftButton;
            const QWidget* under = WidgetUnder(watched, press->globalPosition().toPoint());
            // A left press inside the path edit, for example, commits the name and leaves the path
            // alone; a right press there reloads the name.
            for (QLineEdit* edit : {nameEdit_, pathEdit_}) {
                if (!edit->isVisible() || edit == under) continue;
                if (edit == nameEdit_)
                    enter ? CommitName() : ShowProfile(-1, true, false);
                else
                    enter ? CommitPath() : ShowProfile(-1, false, true);
            }
        }
    }
    // The press is not consumed, so it still reaches the widget it was meant for.
    return QDialog::eventFilter(watched, event);
}

// Returns an empty string when the dialog is cancelled or the choice is no program. The filter
// "Programs (*)" lists every file, so the choice is tested afterwards: a game.EXE without execute
// permission passes, a notes.txt without it does not.
QString ProfileManagerWindow::BrowseForProgram(QWidget* parent, const QString& current) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Programs (*)"), QStringLiteral("Windows programs (*.exe *.EXE)")});
    if (!current.isEmpty()) dialog.selectFile(current);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QFileInfo chosen(dialog.selectedFiles().constFirst());
    // Only programs: an executable file, or a Windows program that runs under Wine.
    if (!chosen.isFile() ||
        !(chosen.isExecutable() || chosen.suffix().compare("exe", Qt::CaseInsensitive) == 0))
        return {};
    // The watcher sees the path the kernel names, with every link resolved.
    return chosen.canonicalFilePath();
}

}  // namespace vt
