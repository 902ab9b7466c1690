#pragma once
// The cover template and the pack browser built into the song selection.
namespace engine { class Transform; }
namespace tovrik {
class CoverFlow;
struct CoverFlowTemplates {
    static constexpr const char* CoverTemplate = "Prefabs/Pack Cover";
    static constexpr const char* UpdatingStoreTemplate = "Prefabs/Updating Store Text";
    // Registers the cover, background text and welcome dialog templates and plugs the browser
    // into the song selection.
    static void RegisterAll();
    // The browser with its covers parent and details panel under parent.
    static CoverFlow* BuildCoverFlow(engine::Transform* parent);
};
}  // namespace tovrik
