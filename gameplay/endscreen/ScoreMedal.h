#pragma once
// The medal of a score ratio (score divided by maximum score): a ratio exactly on a limit
// earns the higher medal.
#include <array>
#include <optional>

#include "engine/core/Math.h"

namespace tovrik {

enum class ScoreMedalType : int { Default = 0, Bronze = 1, Silver = 2, Gold = 3 };

class ScoreMedal {
public:
    static constexpr float MinForBronze = 0.7f;
    static constexpr float MinForSilver = 0.8f;
    static constexpr float MinForGold = 0.9f;

    static constexpr const char* SpriteFolder = "Textures/Score Medals/";
    static constexpr const char* SoundFolder = "Sounds/Song End Screen/";

    struct Row {
        float minRatio;  // from this ratio on (the first row: any ratio below the next)
        ScoreMedalType type;
        const char* sprite;
        std::optional<engine::Color32> countUpColor;  // none: the percentage keeps its colour
        const char* countUpSound;                     // null: none
    };
    static constexpr std::array<Row, 4> Table = {{
        {0.0f, ScoreMedalType::Default, "MedalDefault", std::nullopt, nullptr},
        {MinForBronze, ScoreMedalType::Bronze, "MedalBronze", engine::Color32{186, 112, 93, 255}, "Medal 1 FX"},
        {MinForSilver, ScoreMedalType::Silver, "MedalSilver", engine::Color32{131, 131, 131, 255}, "Medal 2 FX"},
        {MinForGold, ScoreMedalType::Gold, "MedalGold", engine::Color32{208, 128, 28, 255}, "Medal 3 FX"},
    }};

    static ScoreMedalType GetMedalTypeForPercentage(float scorePercentage);
    static const Row& RowFor(ScoreMedalType type) { return Table[static_cast<size_t>(type)]; }
};

}  // namespace tovrik
