#pragma once
// ProfileManagerWindow: the skinned profile manager. It edits a copy of the profile buffer (the
// five names of the current device and the game bound to each): Enter in an edit stores its
// text in the selected profile, Escape shows the stored text again, and a mouse press elsewhere
// in the program counts as Enter (left button) or Escape (right button) for each edit it is not
// on. OK hands the copy back; Apply hands it back and applies it at once (cancel does not undo
// that); Import and Export work on the selected profile.

#include <QDialog>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "app/profile_exchange.h"
#include "skin/skin_page.h"

class QLineEdit;

namespace vt {

class ProfileManagerWindow : public QDialog {
    Q_OBJECT
  public:
    // What the window asks of the program while it is open.
    struct Actions {
        // Applies the caller's buffer (names and paths into the device, the selected profile
        // becomes current).
        std::function<void()> apply;
        // Takes a fresh snapshot of the device into the caller's buffer.
        std::function<void()> snapshot;
        std::function<void(int profile)> exportProfile;
        std::function<void(int profile)> importProfile;
        // The program the user chose starting from `current`; empty when none was chosen.
        std::function<QString(const QString& current)> browse;
    };
    static constexpr int kMaxName = kProfileNameUnits - 1;
    static constexpr int kMaxPath = kBoundAppPathUnits - 1;

    explicit ProfileManagerWindow(QWidget* parent = nullptr);
    ~ProfileManagerWindow() override;

    // 1 OK (buffer takes the copy), 2 cancelled; 2 at once when the skin cannot be built.
    // A null buffer starts from an empty copy.
    int ManageProfileNames(const QString& skinsFolder, const QString& skinFile,
                           ProfileExchange* buffer, const QRect& over, Actions actions);

    skin::SkinPage* Skin() const { return skin_.get(); }
    const ProfileExchange& Working() const { return working_; }
    QLineEdit* NameEdit() const { return nameEdit_; }
    QLineEdit* PathEdit() const { return pathEdit_; }

    // A file dialog for a program: any executable file, or a Windows program.
    static QString BrowseForProgram(QWidget* parent, const QString& current);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Build();
    void SkinClick(skin::SkinButton* element);
    // i < 0: the selected profile.
    void ShowProfile(int i, bool name, bool path);
    void CommitName();
    void CommitPath();
    void Apply();
    void Import();

    std::unique_ptr<skin::SkinPage> skin_;
    ProfileExchange working_;
    ProfileExchange* buffer_ = nullptr;
    Actions actions_;
    QLineEdit* nameEdit_;
    QLineEdit* pathEdit_;
};

}  // namespace vt
