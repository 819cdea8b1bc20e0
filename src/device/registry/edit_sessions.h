#pragma once
// EditSessions: the windows that edit a device's settings hold a lease on that device while they
// are open (the colour dialog, the light-sync page, the profile manager, the macro manager, the
// key-function editor, the update window). While a device is held, what would change its profile
// or its memory from elsewhere (a switch by game, a command-line write) waits for the last lease
// to end. A device that leaves the bus ends its sessions as Cancel.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/edit_target.h"

namespace vt {

class EditSessions : public QObject {
    Q_OBJECT
  public:
    // A session's hold on its device, for as long as the object lives.
    class Lease {
      public:
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        const EditTarget& Target() const { return target_; }

      private:
        friend class EditSessions;
        Lease(EditSessions& owner, int id, const EditTarget& target)
            : owner_(&owner), id_(id), target_(target) {}
        QPointer<EditSessions> owner_;
        int id_;
        EditTarget target_;
    };

    explicit EditSessions(QObject* parent = nullptr);
    ~EditSessions() override;

    // Opens a session on the target's device. `cancel` closes the session's window as its Cancel
    // would (the device left); the window's end then drops the lease. It may be empty.
    [[nodiscard]] std::unique_ptr<Lease> Open(const EditTarget& target,
                                              std::function<void()> cancel);
    bool Held(const Device* device) const;
    // Some job for `device` waits for its sessions to end.
    bool Waiting(const Device* device) const;
    // Runs `job` now when no session holds `device`, otherwise from the event loop once the last
    // one has ended (never inside a device transfer's wait). A job with a `slot` replaces the one
    // waiting in the same slot for the same device: the latest wins.
    void WhenFree(const Device* device, std::function<void()> job, const std::string& slot = {});
    // The device left: its sessions end as Cancel, and what waited for them is dropped.
    void CancelAll(const Device* device);

  private:
    struct Session {
        int id;
        const Device* device;
        std::function<void()> cancel;
    };
    struct Job {
        const Device* device;
        std::string slot;
        std::function<void()> run;
    };

    void End(int id);
    void PostRun();
    void RunWaiting();

    std::vector<Session> sessions_;
    std::vector<Job> waiting_;
    int nextId_ = 1;
    bool runPosted_ = false;
};

}  // namespace vt
