/*
 * Builds the header above one level's songs: a translated level text and a row of note pictures
 * between two wings. The text is made again from the level number on each SetLevel call and on a
 * language change, through a listener held from Awake to OnDestroy. Load only adds pictures, so a
 * second call on the same header would add a second set.
 */
#include "menus/songselection/MiniLevelVampies.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextUGUI.h"
#include "framework/localization/Language.h"
#include "framework/localization/LanguageZone.h"
#include "music/notes/LearnedNotes.h"
#include "util/extensions/TransformExtensions.h"

namespace tovrik {

namespace {
constexpr float kLeftWingX = -13.0f;
constexpr float kLeftWingScaleX = 0.55f;
constexpr float kRightWingExtraX = 6.0f;
constexpr float kPictureScaleX = 0.41f;

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    // The search goes on after the inserted text, so a value that itself contains the placeholder
    // cannot loop forever.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}
}  // namespace

const std::map<std::string, int>& MiniLevelVampies::order() {
    static const std::map<std::string, int> table = {{"C", 0}, {"D", 1}, {"E", 2},  {"F", 3}, {"G", 4},
                                                     {"A", 5}, {"B", 6}, {"C6", 7}, {"D6", 8}};
    return table;
}

void MiniLevelVampies::Awake() {
    languageListener_ = Language::OnLanguageChanged().Add([this] { UpdateText(); });
}

void MiniLevelVampies::OnDestroy() {
    // The listener captures this, so it must not outlive the component. An id of zero means none
    // is registered.
    if (languageListener_) Language::OnLanguageChanged().Remove(languageListener_);
    languageListener_ = 0;
}

void MiniLevelVampies::UpdateText() {
    if (!text) return;
    // Level 10 is shown as "X", but as "10" when the language zone is zh_cn.
    const bool roman = level == BonusLevel && Language::CurrentZone() != LanguageZone::zh_cn;
    const std::string shown = roman ? "X" : std::to_string(level);
    text->setText(ReplaceAll(Language::Get("level-x"), "{0}", shown));
}

void MiniLevelVampies::SetLevel(int newLevel) {
    level = newLevel;
    UpdateText();
}

void MiniLevelVampies::Disable() {
    disabled_ = true;
    if (!text) return;
    text->setColor(DisabledTextColor);
    if (textMaterialWithoutOutline) text->setFont(textMaterialWithoutOutline);
}

void MiniLevelVampies::Load(int forLevel, const SpriteMap& sprites) {
    // Above level 9 the header gets neither pictures nor wings.
    if (forLevel > LastLevelWithPictures) return;
    const int count = std::clamp(forLevel, 0, static_cast<int>(LearnedNotes::NotesUnlockOrderString.size()));
    std::vector<std::string> names(LearnedNotes::NotesUnlockOrderString.begin(),
                                   LearnedNotes::NotesUnlockOrderString.begin() + count);
    // Unlock order becomes drawing order here. at() throws for a name the table lacks, so a new
    // note needs an entry in order() too.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return order().at(a) < order().at(b); });

    const int n = static_cast<int>(names.size());
    AddPicture(sprites, "Wing Left", kLeftWingX, kLeftWingScaleX);
    // The right wing stands one step past the last picture: with three notes at 30, 60 and 90 it
    // lands at 30 * 4 + 6 = 126.
    AddPicture(sprites, "Wing Right", DudadDistance * static_cast<float>(n + 1) + kRightWingExtraX, kPictureScaleX);
    for (int k = 1; k <= n; ++k)
        AddPicture(sprites, names[static_cast<size_t>(k - 1)], DudadDistance * static_cast<float>(k), kPictureScaleX);
}

void MiniLevelVampies::AddPicture(const SpriteMap& sprites, const std::string& name, float x, float scaleX) {
    if (!TexturePrototype || !Parent) return;
    engine::GameObject* picture = TexturePrototype(Parent.get());
    if (!picture) return;
    picture->setName(name);
    picture->SetActive(true);
    if (auto* image = picture->GetComponent<engine::Image>()) {
        // A name without a sprite is only logged; the object stays and keeps its place in the row.
        auto found = sprites.find(name);
        if (found != sprites.end()) image->setSprite(found->second);
        else engine::Log::Warning("The level header has no picture named " + name);
    }
    TransformExtensions::SetLocalPositionX(picture->transform(), x);
    TransformExtensions::SetLocalScaleX(picture->transform(), scaleX);
}

}  // namespace tovrik
