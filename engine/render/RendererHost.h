#pragma once
// An object that draws the renderers below it itself, in its own place in the frame: a user
// interface element that holds sprites and world-space text (the sheet music inside a panel).
// Cameras leave those renderers to their host; a host inside another host keeps its own.
#include <vector>

namespace engine {

class GameObject;
class RendererComponent;

class RendererHost {
public:
    RendererHost();
    virtual ~RendererHost();
    RendererHost(const RendererHost&) = delete;
    RendererHost& operator=(const RendererHost&) = delete;

    // The object whose subtree is hosted, and whether it hosts now.
    virtual GameObject* HostObject() const = 0;
    virtual bool IsHosting() const = 0;

    // This frame's renderers in draw order: by sorting layer, then sorting order, then tree order.
    const std::vector<RendererComponent*>& Hosted() const { return hosted_; }

    // Frame step 8, before the cameras: every host collects its renderers and marks them.
    static void CollectAll();

private:
    void Collect(GameObject* go, bool root);
    std::vector<RendererComponent*> hosted_;
};

}  // namespace engine
