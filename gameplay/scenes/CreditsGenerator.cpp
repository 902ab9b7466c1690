/*
 * Builds the credits as a list of text, image and space items, turns that list into one rich text
 * string and sizes the label to fit it. Items makes the list from a fixed table, BuildText makes
 * the markup, and Setup puts it in the label. MoveText then returns the scrolling tween, whose
 * distance comes from the label's height, so Setup belongs before it.
 */
#include "gameplay/scenes/CreditsGenerator.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/TextUGUI.h"
#include "framework/localization/Language.h"

namespace tovrik {

namespace {

// The heading is a language key looked up each time the items are built, while the rows are shown
// as written.
struct Section {
    const char* headingKey;
    std::vector<std::vector<std::string>> groups;  // rows, in groups parted by a small space
};

// Names, components and fonts are not translated.
const std::vector<Section>& Sections() {
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    static const std::vector<Section> sections = {
        {"credits-director", {{"Marta Kovalen"}}},
        {"credits-design", {{"Marta Kovalen", "Ivo Brenner", "Lea Sturm"}}},
        {"credits-programming",
         {{"Jonas Ahlberg", "Petra Novak", "Rui Fontes", "Ana Pereira", "Tomaz Kralj", "Eszter Varga",
           "Daniel Moreau"}}},
        {"credits-sound", {{"Sofia Lindqvist"}}},
        {"credits-thanks",
         {{"The children of the Riverside Primary School",
           "The recorder class of the Music School Ljubljana",
           "The Carinthian Recorder Society",
           "Helena Bauer",
           "Matthias Keller",
           "Nina Horvat",
           "Karel Dvorak",
           "Laura Ricci",
           "Pablo Ortega",
           "Clara Dubois",
           "Jan de Vries",
           "Mette Jensen",
           "Bence Szabo",
           "Irina Volkova",
           "Li Wei",
           "Beatriz Santos",
           "Joao Almeida",
           "Maja Zupan",
           "Ivana Babic",
           "Thomas Grant",
           "Emma Collins",
           "Oliver Weiss",
           "Lucia Moretti",
           "Our families and friends",
           "Every teacher who tried the first versions",
           "And you, for playing"}}},
        {"credits-licenses",
         {{"SDL2", "Sam Lantinga and contributors", "zlib.net/zlib_license.html"},
          {"FreeType", "The FreeType Project", "freetype.org/license.html"},
          {"HarfBuzz", "The HarfBuzz authors", "github.com/harfbuzz/harfbuzz/blob/main/COPYING"},
          {"Ogg Vorbis", "Xiph.Org Foundation", "xiph.org/licenses/bsd"},
          {"SoundTouch", "Olli Parviainen", "gnu.org/licenses/lgpl-2.1.html"},
          {"pugixml", "Arseny Kapoulkine", "pugixml.org/license.html"}}},
        {"credits-fonts",
         {{"DejaVu Sans", "dejavu-fonts.github.io/License.html"},
          {"DejaVu Sans Bold", "dejavu-fonts.github.io/License.html"},
          {"Noto Sans CJK", "scripts.sil.org/OFL"},
          {"Noto Music", "scripts.sil.org/OFL"}}},
    };
    return sections;
}

CreditsText Title(std::string text, float size) { return {std::move(text), size, std::string(CreditsGenerator::titleColor)}; }
CreditsText Name(std::string text) { return {std::move(text), CreditsGenerator::h3, std::string(CreditsGenerator::color)}; }

}  // namespace

// Gives the shortest text that reads back as the same float, with a point as the decimal separator
// whatever the locale: 36 becomes "36" and 0.5 becomes "0.5". No terminating zero is written, so
// the end pointer sets the length.
std::string CreditsGenerator::Number(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::vector<CreditsItem> CreditsGenerator::Items() {
    std::vector<CreditsItem> items;
    items.emplace_back(Title(Language::Get("app-name"), h1));
    items.emplace_back(CreditsSpace{space_h1});
    items.emplace_back(CreditsSpace{space_h2});
    bool first = true;
    for (const Section& section : Sections()) {
        // The large space goes between sections; the first one already has the spaces under the
        // app name above it.
        if (!first) items.emplace_back(CreditsSpace{space_h1});
        first = false;
        items.emplace_back(Title(Language::Get(section.headingKey), h2));
        items.emplace_back(CreditsSpace{space_h2});
        for (size_t g = 0; g < section.groups.size(); ++g) {
            // Groups are parted from the second on, so no extra space follows the one under the
            // heading.
            if (g > 0) items.emplace_back(CreditsSpace{space_h2});
            for (const std::string& row : section.groups[g]) items.emplace_back(Name(row));
        }
    }
    items.emplace_back(CreditsSpace{space_h2});
    items.emplace_back(CreditsImage{"Corvalen", "Corvalen", imageSize});
    items.emplace_back(Name("\xC2\xA9 Corvalen. All rights reserved."));
    return items;
}

// Each item becomes its own line or lines in list order. A text "Ann" of size 20 without a colour
// gives "<size=20>Ann</size>" and a line break; a colour is wrapped around the size tag.
std::string CreditsGenerator::BuildText(const std::vector<CreditsItem>& items) {
    std::string out;
    for (const CreditsItem& item : items) {
        if (const auto* text = std::get_if<CreditsText>(&item)) {
            std::string row = "<size=" + Number(text->size) + ">" + text->text + "</size>";
            if (text->color) row = "<color=" + *text->color + ">" + row + "</color>";
            out += row + "\n";
        } else if (const auto* image = std::get_if<CreditsImage>(&item)) {
            out += "<size=" + Number(image->imageSize) + "><sprite=\"" + image->spriteAssetName +
                   "\" name=" + image->imageName + "></size>\n";
        } else if (const auto* space = std::get_if<CreditsSpace>(&item)) {
            // The line break sits inside the size tag, so the empty line takes the height of the
            // space.
            out += "<size=" + Number(space->height) + ">\n</size>";
        }
    }
    return out;
}

void CreditsGenerator::Setup() {
    if (!textContent) return;
    textContent->settings().lineSpacing = LineSpacing;
    // The text and line spacing are set before measuring, since the preferred height depends on
    // both.
    textContent->setText(BuildText(Items()));
    textContent->SetDirty();
    // As tall as the text, its top where it was.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(textContent->transform())) {
        // Width comes before height, because the wrapping of the lines decides how tall the text
        // is.
        textContent->CalculateLayoutInputHorizontal();
        textContent->CalculateLayoutInputVertical();
        // The label grows to fit its text but does not shrink below its present height.
        const float height = std::max(rt->rect().height, textContent->preferredHeight());
        // The top edge is taken before the size changes. With a pivot of 0.5, y 0 and a height of
        // 200 it is at 100; growing to 600 moves y to 100 - 300 = -200, and the top is still at
        // 100.
        const float top = rt->anchoredPosition().y + rt->rect().height * (1 - rt->pivot().y);
        rt->setSizeDelta({rt->sizeDelta().x, height});
        rt->setAnchoredPosition({rt->anchoredPosition().x, top - height * (1 - rt->pivot().y)});
    }
}

// Returns an empty tween when there is no label or it has no rect transform.
engine::Tween CreditsGenerator::MoveText(float duration) {
    if (!textContent) return {};
    auto* rt = dynamic_cast<engine::RectTransform*>(textContent->transform());
    if (!rt) return {};
    textContent->CalculateLayoutInputHorizontal();
    textContent->CalculateLayoutInputVertical();
    // Measured again here, so text changed since Setup is scrolled by its present height.
    const float own = std::max(rt->rect().height, textContent->preferredHeight());
    const float area = textAreaTransform ? textAreaTransform->rect().height : 0.0f;
    // The distance is the text plus the visible area: 600 and 400 give 1000, which takes a text
    // whose top starts at the area's bottom edge until its bottom reaches the top edge. The move
    // is relative to where the label stands, runs at constant speed, and a negative duration
    // counts as 0.
    return engine::DOLocalMoveY(rt, own + area, std::max(0.0f, duration)).SetRelative().SetEase(engine::Ease::Linear);
}

}  // namespace tovrik
