#pragma once
// A piece of work that finishes over several frames; routines can await it.
#include <functional>

#include "engine/core/Event.h"

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    // Scene loads hold at 0.9 while this is false.
    bool allowSceneActivation = true;
    int priority = 0;
    Event<AsyncOperation&> completed;

    // For the operation's owner.
    void SetProgress(float p) { progress_ = p; }
    void Complete() {
        if (done_) return;
        done_ = true;
        progress_ = 1.0f;
        completed.Invoke(*this);
    }

private:
    bool done_ = false;
    float progress_ = 0.0f;
};

}  // namespace engine
