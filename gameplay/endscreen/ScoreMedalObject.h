#pragma once
// A small panel with a stored best score: the score, its percentage, the notes hit and the
// medal.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "music/profiles/SongScore.h"

namespace tovrik {

class ScoreMedalObject : public engine::Component {
public:
    engine::Ref<engine::TextUGUI> scoreText;
    engine::Ref<engine::TextUGUI> scorePercentageText;
    engine::Ref<engine::TextUGUI> hitCountText;
    engine::Ref<engine::Image> medalImage;
    // Its own rectangle, taken when created (the song list slides the panel through it).
    engine::Ref<engine::RectTransform> Transform;

    // The medal sprite of the ratio, from the built-in resources.
    static std::shared_ptr<engine::Sprite> GetMedalForPercentage(float scorePercentage);

    // A null score shows 0, 0%, 0 / 0 and the default medal.
    void SetMedal(const SongScore* songScore);

    void Awake() override;

protected:
    bool IsStepped() const override { return false; }
};

}  // namespace tovrik
