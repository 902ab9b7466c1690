#pragma once
// Offers keys, named buttons and axes to the live input contexts, highest priority first.
// Contexts are added and removed at the end of the frame, so the walk over the live list is
// never disturbed by a callback. All state is static and works without the component; the
// component only steps it: the frame step after every Update, the end-of-frame step after every
// LateUpdate.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "framework/input/IInputContext.h"

namespace tovrik {

class InputContextManager : public engine::Component {
public:
    static bool AddContext(const std::shared_ptr<IInputContext>& context);
    static bool RemoveContext(const std::shared_ptr<IInputContext>& context);
    // Drops every live context at once; contexts waiting to be added still become live at the
    // end of the frame.
    static void ClearContexts();
    // Takes the context out of every list at once: for owners that go away.
    static void DropContext(const IInputContext* context);
    static bool IsBeingProcessed(const IInputContext* context);

    // The frame steps.
    static void ProcessFrame();
    static void EndFrame();

    static InputContextManager* instance() { return instance_.get(); }
    static const std::vector<std::shared_ptr<IInputContext>>& Contexts() { return contexts_; }
    static bool IsLive(const IInputContext* context);
    static bool IsWaitingToBeAdded(const IInputContext* context);
    static bool IsWaitingToBeRemoved(const IInputContext* context);
    // Everything back to empty (tests).
    static void Reset();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static void Subscribe(IInputContext* context);
    static void Unsubscribe(IInputContext* context);
    static bool Before(const std::shared_ptr<IInputContext>& a, const std::shared_ptr<IInputContext>& b);

    static inline engine::Ref<InputContextManager> instance_;
    static inline std::vector<std::shared_ptr<IInputContext>> contexts_;
    static inline std::vector<std::shared_ptr<IInputContext>> contextsToAdd_;
    static inline std::vector<std::shared_ptr<IInputContext>> contextsToRemove_;
    static inline std::vector<std::pair<IInputContext*, int>> subscriptions_;
    static inline UsedKeys usedKeys_;
    static inline UsedNames usedInputs_;
    static inline UsedNames usedAxis_;
    static inline bool needsSort_ = false;
    static inline bool processing_ = false;
    static inline std::ptrdiff_t processIndex_ = 0;

    bool duplicate_ = false;
    int updateHook_ = 0;
    int lateHook_ = 0;
};

}  // namespace tovrik
