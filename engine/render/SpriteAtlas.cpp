/*
 * Turns a JSON sprite list and its sheet into named sprites that share the sheet's texture. Parse
 * refuses a missing sheet or a document without a sprite array, but skips single bad entries, so
 * an atlas can hold fewer sprites than were listed, even none.
 */
#include "engine/render/SpriteAtlas.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

void SpriteAtlas::Add(const std::string& name, std::shared_ptr<Sprite> sprite) {
    // A null sprite is ignored, and a name added twice keeps the later sprite.
    if (sprite) sprites_[name] = std::move(sprite);
}

std::vector<std::string> SpriteAtlas::names() const {
    std::vector<std::string> out;
    for (auto& [n, s] : sprites_) out.push_back(n);
    return out;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(const std::string& json, std::shared_ptr<Texture> sheet,
                                                std::string name) {
    if (!sheet) {
        Log::Error("SpriteAtlas " + name + ": no sheet picture");
        return nullptr;
    }
    // The false turns parse exceptions off: malformed text gives a discarded value, tested next.
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array()) {
        Log::Error("SpriteAtlas " + name + ": not a sprite list (expected {\"sprites\": [...]})");
        return nullptr;
    }
    float ppu = doc.value("pixelsPerUnit", 100.0f);
    auto atlas = std::make_shared<SpriteAtlas>(name);
    float h = float(sheet->height());
    for (auto& e : doc["sprites"]) {
        // Stays null for an entry without a rect, which the array test below then rejects.
        nlohmann::json r = e.is_object() && e.contains("rect") ? e["rect"] : nlohmann::json();
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !r.is_array() || r.size() != 4 ||
            !std::all_of(r.begin(), r.end(), [](auto& v) { return v.is_number(); })) {
            Log::Error("SpriteAtlas " + name + ": skipping a sprite without name and rect [x, y, w, h]");
            continue;
        }
        Vector2 pivot{0.5f, 0.5f};
        // A malformed pivot is no error; the center is used.
        if (e.contains("pivot") && e["pivot"].is_array() && e["pivot"].size() == 2 && e["pivot"][0].is_number() &&
            e["pivot"][1].is_number())
            pivot = {e["pivot"][0].get<float>(), e["pivot"][1].get<float>()};
        // hh is the sprite's height, h the sheet's. In a sheet 256 high, y 10 with height 32
        // starts 256 - 10 - 32 = 214 above the bottom.
        float x = r[0].get<float>(), y = r[1].get<float>(), w = r[2].get<float>(), hh = r[3].get<float>();
        // Top-left origin in the file, bottom-left in textures.
        auto s = Sprite::Create(sheet, {x, h - y - hh, w, hh}, pivot, e.value("pixelsPerUnit", ppu));
        if (!s) continue;
        std::string n = e["name"].get<std::string>();
        s->setName(n);
        atlas->Add(n, std::move(s));
    }
    return atlas;
}

}  // namespace engine
