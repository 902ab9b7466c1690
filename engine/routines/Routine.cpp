/*
 * Runs coroutines and delayed calls on behalf of host components, from one scheduler shared by the
 * whole process. Starting a routine hands its frame to a RoutineState and runs the first step;
 * each co_await of a wait type then writes the kind of wait into that state through an Awaiter.
 * The frame-loop passes, or a child that ends, resume the state once its wait is over. Finish is
 * where a scheduled frame is destroyed, its error logged and its waiting parents woken. Nothing is
 * locked, so calls must come from one thread.
 */
#include "engine/routines/Routine.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

using detail::RoutineState;
using detail::WaitKind;

// The routines list owns the states in start order, while byHost holds weak references, so an
// ended routine's entry there doesn't keep its state alive.
struct Scheduler {
    std::vector<std::shared_ptr<RoutineState>> routines;
    // Each host's routines, so that stopping one host's routines costs their number, not the
    // number of all routines (a song's thousands of notes are destroyed at once).
    std::unordered_map<const Component*, std::vector<std::weak_ptr<RoutineState>>> byHost;
    struct Invocation {
        Ref<Component> host;
        const Component* hostRaw;
        std::string name;
        double due;
        float rate;
        std::shared_ptr<std::function<void()>> call;
        bool cancelled = false;
    };
    std::vector<std::shared_ptr<Invocation>> invokes;
};

Scheduler& S() {
    static Scheduler s;
    return s;
}

void Finish(const std::shared_ptr<RoutineState>& st);

// Reads the exception out of the promise's slot, so it must run while the coroutine frame still
// exists. The slot is cleared afterwards so that one failure is logged once.
void LogError(RoutineState& st) {
    if (!st.error || !*st.error) return;
    std::string where = st.hostRaw && st.host ? st.host->gameObject() ? st.host->gameObject()->name() : "?" : "?";
    try {
        std::rethrow_exception(*st.error);
    } catch (const std::exception& e) {
        Log::Exception("Routine on '" + where + "' failed: " + e.what());
    } catch (...) {
        Log::Exception("Routine on '" + where + "' failed with an unknown exception");
    }
    *st.error = nullptr;
}

// Runs one step; afterwards the routine is either suspended with a wait or finished.
void Resume(const std::shared_ptr<RoutineState>& st) {
    // The wait is cleared before the step, because the step's next co_await sets the new one.
    // While running is set, Finish only records a stop request, which the check after the step
    // carries out.
    if (st->finished || !st->handle) return;
    st->wait = WaitKind::None;
    st->running = true;
    st->handle.resume();
    st->running = false;
    if (st->handle.done() || st->stopRequested || (st->error && *st->error)) Finish(st);
}

// Ends a routine once; repeated calls return at the first check. A child that was stopped or that
// failed still wakes its parent, as the error is logged here and not passed on.
void Finish(const std::shared_ptr<RoutineState>& st) {
    if (st->finished) return;
    if (st->running) {  // still on the stack: end it once its step returns
        st->stopRequested = true;
        return;
    }
    // Set before anything else, since destroying the frame runs destructors of its locals, which
    // may call back into the scheduler.
    st->finished = true;
    if (Component* host = st->host.get()) Routines::CountHost(host, -1);
    LogError(*st);
    // The handle is taken out of the state before the frame is destroyed, so nothing can resume it
    // meanwhile. The error pointer is cleared too, because it points into that frame.
    auto handle = std::exchange(st->handle, {});
    st->error = nullptr;
    st->awaited.reset();
    st->predicate = nullptr;
    if (handle) handle.destroy();
    // Routines waiting on this one go on at once.
    auto waiters = std::move(st->waiters);
    for (auto& w : waiters)
        if (auto parent = w.lock())
            if (!parent->finished && parent->wait == WaitKind::Routine && parent->awaited == st) {
                // A parent is resumed only if it still waits on this very routine. If its host is
                // gone it is ended instead, which in turn wakes its own waiters.
                parent->awaited.reset();
                if (parent->host) Resume(parent);
                else Finish(parent);
            }
}

bool WaitOver(RoutineState& st, int frame) {
    // A wait lasts at least until the next frame: with a suspension in frame 10, even a wait of 0
    // seconds isn't over before frame 11.
    if (frame <= st.suspendFrame && st.wait != WaitKind::None) return false;
    switch (st.wait) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        case WaitKind::Seconds: return Time::timeAsDouble() >= st.until;
        case WaitKind::Realtime: return Time::realtimeSinceStartupAsDouble() >= st.until;
        case WaitKind::Until: return st.predicate ? st.predicate() : true;
        // These two are never over here: ResumeEndOfFrame resumes the first kind, and Finish of
        // the awaited routine the second.
        case WaitKind::EndOfFrame:
        case WaitKind::Routine: return false;
    }
    return false;
}

}  // namespace

// Returning false makes the coroutine go on without suspending. The frame number is stored before
// setup, which may itself run a child's whole first step.
bool RoutinePromiseBase::Awaiter::await_suspend(std::coroutine_handle<>) {
    detail::RoutineState* st = promise->state;
    if (!st) return false;  // not scheduled: run straight through
    st->suspendFrame = Time::frameCount();
    setup(*st);
    // A child routine may have finished inside setup.
    return !(st->wait == WaitKind::Routine && !st->awaited);
}

RoutinePromiseBase::Awaiter RoutinePromiseBase::await_transform(NextFrame) {
    return {this, [](RoutineState& s) { s.wait = WaitKind::NextFrame; }};
}
RoutinePromiseBase::Awaiter RoutinePromiseBase::await_transform(WaitForSeconds w) {
    return {this, [w](RoutineState& s) {
                s.wait = WaitKind::Seconds;
                s.until = Time::timeAsDouble() + w.seconds;
            }};
}
RoutinePromiseBase::Awaiter RoutinePromiseBase::await_transform(WaitForSecondsRealtime w) {
    return {this, [w](RoutineState& s) {
                s.wait = WaitKind::Realtime;
                s.until = Time::realtimeSinceStartupAsDouble() + w.seconds;
            }};
}
RoutinePromiseBase::Awaiter RoutinePromiseBase::await_transform(WaitForEndOfFrame) {
    return {this, [](RoutineState& s) { s.wait = WaitKind::EndOfFrame; }};
}
RoutinePromiseBase::Awaiter RoutinePromiseBase::await_transform(const WaitUntil& w) {
    // An empty predicate counts as met, so the co_await doesn't suspend at all.
    bool ready = !w.predicate;
    return {this,
            [p = w.predicate](RoutineState& s) {
                s.wait = WaitKind::Until;
                s.predicate = p;
            },
            ready};
}
RoutinePromiseBase::Awaiter RoutinePromiseBase::await_transform(const WaitWhile& w) {
    bool ready = !w.predicate;
    return {this,
            [p = w.predicate](RoutineState& s) {
                s.wait = WaitKind::Until;
                // Stored negated, so WaitOver needs just one rule: wait until the predicate
                // returns true.
                s.predicate = [p] { return !p(); };
            },
            ready};
}
RoutinePromiseBase::Awaiter RoutinePromiseBase::await_transform(const RoutineHandle& h) {
    auto target = h.State();
    bool ready = !target || target->finished;
    return {this,
            [target](RoutineState& s) {
                s.wait = WaitKind::Routine;
                s.awaited = target;
                // The parent holds the target strongly and the target holds the parent weakly,
                // which avoids an ownership cycle.
                target->waiters.push_back(s.self);
            },
            ready};
}
RoutinePromiseBase::Awaiter RoutinePromiseBase::await_transform(RoutineHandle&& h) {
    return await_transform(static_cast<const RoutineHandle&>(h));
}
RoutinePromiseBase::Awaiter RoutinePromiseBase::await_transform(Routine&& child) {
    // std::function needs a copyable callable and Routine is move-only, so the child sits behind a
    // shared pointer. If setup never runs, the Routine destructor frees the frame.
    auto owned = std::make_shared<Routine>(std::move(child));
    if (!state) {
        Log::Error("A routine awaited another outside the scheduler; the inner one was dropped");
        return {this, [](RoutineState&) {}, true};
    }
    return {this, [owned](RoutineState& s) {
                // The child starts on the same host, its first step runs now.
                RoutineHandle h = Routines::Start(s.hostRaw, std::move(*owned));
                auto target = h.State();
                // A child that was refused or ended in its first step leaves awaited empty, which
                // await_suspend reads as the sign to carry on at once.
                if (!target || target->finished) {
                    s.wait = WaitKind::Routine;
                    s.awaited.reset();
                    return;
                }
                s.wait = WaitKind::Routine;
                s.awaited = target;
                target->waiters.push_back(s.self);
            }};
}

void RoutineHandle::Stop() const { Routines::Stop(*this); }

RoutineHandle Routines::Start(Component* host, Routine routine) {
    if (!routine.valid()) return {};
    auto h = routine.Release();
    return StartHandle(host, h, h.promise());
}

// Takes ownership of the frame in every case: a refused start destroys it and returns an empty
// handle.
RoutineHandle Routines::StartHandle(Component* host, std::coroutine_handle<> handle, RoutinePromiseBase& promise) {
    if (!handle) return {};
    if (!host) {
        Log::Error("StartCoroutine called without a host; the routine was dropped");
        handle.destroy();
        return {};
    }
    if (host->IsDestroying() || !host->gameObject() || !host->gameObject()->activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the game object '" +
                     (host->gameObject() ? host->gameObject()->name() : std::string("?")) + "' is inactive");
        handle.destroy();
        return {};
    }
    auto st = std::make_shared<RoutineState>();
    st->handle = handle;
    st->host = Ref<Component>(host);
    st->hostRaw = host;
    st->error = &promise.error;
    st->self = st;
    promise.state = st.get();
    // Counted and listed before the first step, because that step may already finish the routine
    // or stop all routines of its host.
    CountHost(host, 1);
    S().routines.push_back(st);
    // The test below holds at sizes 16, 32, 64 and so on: 16 & 15 is 0, but 24 & 23 is 16.
    // Cleaning only at powers of two keeps the average cost of a start low.
    auto& mine = S().byHost[host];
    // Drop the ended ones now and then: a long-lived host starts routines all its life.
    if (mine.size() >= 16 && (mine.size() & (mine.size() - 1)) == 0)
        mine.erase(std::remove_if(mine.begin(), mine.end(),
                                  [](const std::weak_ptr<RoutineState>& w) {
                                      auto r = w.lock();
                                      return !r || r->finished;
                                  }),
                   mine.end());
    mine.push_back(st);
    Resume(st);
    return RoutineHandle(st);
}

void Routines::Stop(const RoutineHandle& handle) {
    if (auto st = handle.State()) Finish(st);
}

void Routines::StopAll(const Component* host) {
    auto it = S().byHost.find(host);
    if (it == S().byHost.end()) return;
    // Finish may start routines on this host again: those stay.
    auto mine = std::move(it->second);
    // The entry is removed before any Finish, since a woken parent may start a routine on this
    // host and so create a new entry.
    S().byHost.erase(it);
    for (auto& w : mine)
        if (auto st = w.lock(); st && !st->finished && st->hostRaw == host) Finish(st);
}

// Ended routines stay in the list until ResumeWaiting sweeps them out, so the finished flag has to
// be checked.
int Routines::RunningCount() {
    int n = 0;
    for (auto& st : S().routines) n += !st->finished;
    return n;
}

int Routines::RunningCount(const Component* host) {
    int n = 0;
    for (auto& st : S().routines) n += !st->finished && st->hostRaw == host;
    return n;
}

void Routines::ResumeWaiting() {
    auto& list = S().routines;
    const int frame = Time::frameCount();
    // Routines started during this pass have run their first step already.
    const size_t count = list.size();
    // Loops by index because a step may append to the list and move its storage, which would
    // invalidate iterators.
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        // The copied pointer keeps the state alive through its step.
        std::shared_ptr<RoutineState> st = list[i];
        if (st->finished) continue;
        if (!st->host) {
            Finish(st);
            continue;
        }
        if (WaitOver(*st, frame)) Resume(st);
    }
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& st) { return st->finished; }), list.end());
}

void Routines::ResumeEndOfFrame() {
    // Works on a copy, as steps may start routines. One that waits for the end of the frame again
    // isn't visited a second time by this loop.
    auto list = S().routines;
    for (auto& st : list) {
        if (st->finished || st->wait != WaitKind::EndOfFrame) continue;
        if (!st->host) Finish(st);
        else Resume(st);
    }
}

void Routines::Invoke(Component* host, const std::string& name, float delay, float rate, std::function<void()> call) {
    auto inv = std::make_shared<Scheduler::Invocation>();
    inv->host = Ref<Component>(host);
    inv->hostRaw = host;
    inv->name = name;
    // A negative delay counts as zero. The call still waits for RunInvokes and never runs from
    // inside Invoke.
    inv->due = Time::timeAsDouble() + std::max(0.0f, delay);
    inv->rate = rate;
    inv->call = std::make_shared<std::function<void()>>(std::move(call));
    S().invokes.push_back(inv);
}

// Only marks entries, so a call may cancel itself or others while RunInvokes is looping. A null
// name matches every call of the host.
void Routines::CancelInvoke(const Component* host, const std::string* name) {
    for (auto& inv : S().invokes)
        if (inv->hostRaw == host && (!name || inv->name == *name)) inv->cancelled = true;
}

bool Routines::IsInvoking(const Component* host, const std::string* name) {
    for (auto& inv : S().invokes)
        if (!inv->cancelled && inv->hostRaw == host && (!name || inv->name == *name)) return true;
    return false;
}

void Routines::RunInvokes() {
    // Calls added during the pass go to the live list, not this copy, and so wait for the next
    // pass.
    auto list = S().invokes;
    const double now = Time::timeAsDouble();
    for (auto& inv : list) {
        if (inv->cancelled) continue;
        Component* host = inv->host.get();
        if (!host) {
            inv->cancelled = true;
            continue;
        }
        if (now < inv->due) continue;
        // Settled before the call, so a cancel from inside it sticks. The next time counts from
        // the last due time, not from now: due 1.0 with rate 0.5, run at 1.2, is next due at 1.5.
        // After a long frame it catches up by one call per pass.
        if (inv->rate > 0) inv->due += inv->rate;
        else inv->cancelled = true;
        try {
            (*inv->call)();
        } catch (const std::exception& e) {
            Log::Exception("Invoke '" + inv->name + "' failed: " + e.what());
        }
    }
    auto& all = S().invokes;
    all.erase(std::remove_if(all.begin(), all.end(), [](auto& i) { return i->cancelled; }), all.end());
}

// Start adds one and Finish takes one away, unless the host is already gone.
void Routines::CountHost(Component* host, int delta) { host->routineCount_ += delta; }

void Routines::Reset() {
    auto list = std::move(S().routines);
    S().routines.clear();
    for (auto& st : list) {
        // With running cleared, Finish ends the routine right away instead of only noting a stop
        // request.
        st->running = false;
        Finish(st);
    }
    S().invokes.clear();
    S().byHost.clear();
}

}  // namespace engine
