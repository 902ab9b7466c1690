/*
 * Tests the limits from gold downwards, so the first one reached is the highest: 0.85 fails gold
 * and returns silver.
 */
#include "gameplay/endscreen/ScoreMedal.h"

namespace tovrik {

ScoreMedalType ScoreMedal::GetMedalTypeForPercentage(float scorePercentage) {
    if (scorePercentage >= MinForGold) return ScoreMedalType::Gold;
    if (scorePercentage >= MinForSilver) return ScoreMedalType::Silver;
    if (scorePercentage >= MinForBronze) return ScoreMedalType::Bronze;
    return ScoreMedalType::Default;  // NaN included
}

}  // namespace tovrik
