#pragma once
// The running score label; hidden for the first seconds of every start, then popped in.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextUGUI.h"
#include "gameplay/play/ScoreManager.h"
#include "gameplay/play/SongPlayer.h"

namespace tovrik {

class ScoreLabelUpdater : public engine::Component {
public:
    static constexpr float PopDuration = 0.2f;

    engine::Ref<engine::TextUGUI> Label;
    engine::Ref<engine::TextUGUI> StaticLabel;
    // The picture behind both labels, hidden with them (none: nothing behind them).
    engine::Ref<engine::Graphic> Panel;
    engine::Ref<SongPlayer> GamePlayer;
    engine::Ref<ScoreManager> scoreManager;
    float DelayUntilEnabled = 2.5f;
    bool areLabelsDisabled = false;

    void UpdateLabel(float songTime);

    void Awake() override;
    void OnDestroy() override;

protected:
    bool IsStepped() const override { return false; }

private:
    void SetLabelsShown(bool shown);

    engine::Ref<SongPlayer> listened;
    int timeId = 0;
};

}  // namespace tovrik
