/*
 * Shows one pack at a time and reports to its owner through two events, one for a started download
 * and one for a confirmed delete. Setup may be called again for another pack without a Cleanup
 * between, since Cleanup just disables the component and keeps the pack and list.
 */
#pragma once
// The details panel of an opened pack: title, the pack's song list, download and delete.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "music/songs/PackInfo.h"

namespace engine {
class Button;
class TextUGUI;
class Transform;
}  // namespace engine

namespace tovrik {

class InputContextComponent;
class MusicList;

class CoverDetails : public engine::Component {
public:
    // Compared with a pack's MinGameVersion before a download; a pack asking for a higher number
    // is refused.
    static constexpr int AppVersion = 35607;

    std::string MusicListTemplate;
    engine::Ref<engine::Transform> musicListParent;
    engine::Ref<engine::Button> downloadButton;
    engine::Ref<engine::Button> deleteButton;
    engine::Ref<engine::TextUGUI> coverNameText;
    engine::Ref<InputContextComponent> InputContext;

    engine::Event<> OnDownloadStarted;
    engine::Event<> OnDeleteCover;

    MusicList* GetMusicList() const { return musicList_.get(); }
    const std::shared_ptr<PackInfo>& Pack() const { return packInfo; }

    void Setup(std::shared_ptr<PackInfo> pack);
    void Cleanup();
    void OnDownloadClick();
    void OnDeleteClick();
    // The delete confirmation's answer.
    void ConfirmDelete();

    void Awake() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    void setButtons();

    std::shared_ptr<PackInfo> packInfo;
    // Created by the first Setup that has a template name, so GetMusicList returns null until
    // then.
    engine::Ref<MusicList> musicList_;
    bool wired_ = false;
};

}  // namespace tovrik
