/*
 * Keeps two lists, the open sessions and the jobs that wait for them. Open hands out a lease whose
 * destructor calls End, and End posts a run of the waiting jobs. WhenFree runs a job at once if
 * its device is free and queues it otherwise. Queued jobs start from a timer, never while the
 * event pump is active.
 */
#include "device/registry/edit_sessions.h"

#include <QTimer>
#include <algorithm>

#include "device/event_pump.h"

namespace vt {

namespace {

// While a device transfer waits for an answer, queued jobs wait for it to return.
constexpr int kRetryMs = 10;

}  // namespace

EditSessions::Lease::~Lease() {
    // The QPointer turns null when the owner is destroyed, so a lease may outlive it.
    if (owner_) owner_->End(id_);
}

EditSessions::EditSessions(QObject* parent) : QObject(parent) {}

EditSessions::~EditSessions() = default;

std::unique_ptr<EditSessions::Lease> EditSessions::Open(const EditTarget& target,
                                                        std::function<void()> cancel) {
    const int id = nextId_++;
    sessions_.push_back({id, target.device, std::move(cancel)});
    return std::unique_ptr<Lease>(new Lease(*this, id, target));
}

bool EditSessions::Held(const Device* device) const {
    return std::any_of(sessions_.begin(), sessions_.end(),
                       [device](const Session& s) { return s.device == device; });
}

bool EditSessions::Waiting(const Device* device) const {
    return std::any_of(waiting_.begin(), waiting_.end(),
                       [device](const Job& j) { return j.device == device; });
}

void EditSessions::WhenFree(const Device* device, std::function<void()> job,
                            const std::string& slot) {
    if (!Held(device)) {
        job();
        return;
    }
    // The replacement joins the end of the queue and loses the old job's place; jobs with an empty
    // slot never replace each other.
    if (!slot.empty())
        std::erase_if(waiting_, [&](const Job& j) { return j.device == device && j.slot == slot; });
    waiting_.push_back({device, slot, std::move(job)});
}

void EditSessions::CancelAll(const Device* device) {
    // Dropped before the cancels run, so that leases ending below cannot release jobs for the
    // departed device.
    std::erase_if(waiting_, [device](const Job& j) { return j.device == device; });
    // A cancel closes its window, whose end drops its lease: call copies.
    std::vector<std::function<void()>> cancels;
    for (const Session& s : sessions_)
        if (s.device == device && s.cancel) cancels.push_back(s.cancel);
    for (const auto& cancel : cancels) cancel();
}

void EditSessions::End(int id) {
    std::erase_if(sessions_, [id](const Session& s) { return s.id == id; });
    if (!waiting_.empty()) PostRun();
}

void EditSessions::PostRun() {
    // Several leases ending together share one timer. The flag is cleared before RunWaiting, which
    // may need to post again.
    if (runPosted_) return;
    runPosted_ = true;
    QTimer::singleShot(InsideEventPump() ? kRetryMs : 0, this, [this] {
        runPosted_ = false;
        RunWaiting();
    });
}

void EditSessions::RunWaiting() {
    if (InsideEventPump()) {
        PostRun();
        return;
    }
    // In the order they came; a job may open a session, queue another or end one.
    for (;;) {
        const auto next = std::find_if(waiting_.begin(), waiting_.end(),
                                       [this](const Job& j) { return !Held(j.device); });
        if (next == waiting_.end()) return;
        // Moved out and erased before the call, because the job may change waiting_ and invalidate
        // the iterator; the search then restarts from the front.
        const std::function<void()> run = std::move(next->run);
        waiting_.erase(next);
        run();
    }
}

}  // namespace vt
