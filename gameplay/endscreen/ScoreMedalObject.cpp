/*
 * Fills a score panel's three texts and its medal picture from one stored result. The percentage
 * text and the medal are both taken from the same rounded ratio, so the two are not worked out
 * from different values.
 */
#include "gameplay/endscreen/ScoreMedalObject.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "gameplay/endscreen/ScoreFormat.h"
#include "gameplay/endscreen/ScoreMedal.h"

namespace tovrik {

std::shared_ptr<engine::Sprite> ScoreMedalObject::GetMedalForPercentage(float scorePercentage) {
    const auto& row = ScoreMedal::RowFor(ScoreMedal::GetMedalTypeForPercentage(scorePercentage));
    return engine::Resources::Load<engine::Sprite>(std::string(ScoreMedal::SpriteFolder) + row.sprite);
}

void ScoreMedalObject::Awake() { Transform.Reset(gameObject()->rectTransform()); }

void ScoreMedalObject::SetMedal(const SongScore* songScore) {
    const double score = songScore ? songScore->Score : 0.0;
    double ratio = 0;
    // The ratio stays 0 without a score or with a maximum of 0, which keeps the division from ever
    // seeing a zero maximum.
    if (songScore && songScore->MaxScore > 0) ratio = ScoreFormat::RoundRatio(songScore->Score / songScore->MaxScore);
    if (scoreText) scoreText->setText(ScoreFormat::Whole(score));
    if (scorePercentageText) scorePercentageText->setText(ScoreFormat::Percentage(ratio));
    if (hitCountText)
        hitCountText->setText(songScore ? std::to_string(songScore->NotesHit) + " / " + std::to_string(songScore->MaxNotesHit)
                                        : "0 / 0");
    // The static lookup is shared with the end screen's count-up, which asks it for the medal at
    // each step.
    if (medalImage) medalImage->setSprite(GetMedalForPercentage(static_cast<float>(ratio)));
}

}  // namespace tovrik
