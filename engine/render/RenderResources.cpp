/*
 * Loads sprites and atlases from a picture and a JSON file beside it, and registers these with the
 * texture and font loaders. A sprite can do without its JSON, an atlas can't.
 */
#include "engine/render/RenderResources.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// The suffix replaces the picture's extension: hero.png with .sprite.json reads hero.sprite.json.
// A file that can't be opened gives nullopt, which the callers tell apart from an empty one.
std::optional<std::string> ReadSideCar(const fs::path& picture, const char* suffix) {
    fs::path p = picture;
    p.replace_extension(suffix);
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::shared_ptr<Sprite> LoadSprite(const fs::path& file) {
    auto tex = Texture::LoadFile(file);
    if (!tex) return nullptr;
    Rect rect{0, 0, float(tex->width()), float(tex->height())};
    Vector2 pivot{0.5f, 0.5f};
    float ppu = 100;
    Vector4 border;
    if (auto json = ReadSideCar(file, ".sprite.json")) {
        // With exceptions turned off, bad JSON gives a discarded value, and the defaults above
        // stay in force.
        auto doc = nlohmann::json::parse(*json, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            Log::Error("Sprite " + file.string() + ": unreadable .sprite.json; using the whole picture");
        } else {
            // True only for an array of exactly n numbers, so the element reads that follow can't
            // throw on a wrong type.
            auto num = [](const nlohmann::json& a, size_t n) {
                return a.is_array() && a.size() == n && std::all_of(a.begin(), a.end(), [](auto& v) { return v.is_number(); });
            };
            if (doc.contains("rect")) {
                if (num(doc["rect"], 4)) {
                    auto& r = doc["rect"];
                    float h = r[3].get<float>();
                    // The file counts y from the top, the sprite from the bottom. In a picture 64
                    // high, y 16 and height 16 give 64 - 16 - 16 = 32.
                    rect = {r[0].get<float>(), float(tex->height()) - r[1].get<float>() - h, r[2].get<float>(), h};
                } else {
                    Log::Error("Sprite " + file.string() + ": rect must be [x, y, w, h]");
                }
            }
            // A malformed pivot or pixelsPerUnit keeps its default without a message, unlike rect
            // and border.
            if (doc.contains("pivot") && num(doc["pivot"], 2))
                pivot = {doc["pivot"][0].get<float>(), doc["pivot"][1].get<float>()};
            if (doc.contains("pixelsPerUnit") && doc["pixelsPerUnit"].is_number()) ppu = doc["pixelsPerUnit"].get<float>();
            if (doc.contains("border")) {
                auto& b = doc["border"];
                // The shape is checked first, so the comparison with 0 only ever sees numbers.
                if (num(b, 4) && std::all_of(b.begin(), b.end(), [](auto& v) { return v.template get<float>() >= 0; }))
                    border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
                else
                    Log::Error("Sprite " + file.string() + ": border must be [left, bottom, right, top], none below 0");
            }
        }
    }
    auto s = Sprite::Create(tex, rect, pivot, ppu);
    if (s) s->setBorder(border);
    if (s) s->setName(file.stem().string());
    return s;
}

std::shared_ptr<SpriteAtlas> LoadAtlas(const fs::path& file) {
    auto json = ReadSideCar(file, ".atlas.json");
    if (!json) {
        Log::Error("SpriteAtlas " + file.string() + ": no .atlas.json beside it");
        return nullptr;
    }
    return SpriteAtlas::Parse(*json, Texture::LoadFile(file), file.stem().string());
}
}  // namespace

// The same .png can serve as texture, sprite or atlas, as a loader is registered for each type.
void RegisterRenderResourceLoaders() {
    Resources::RegisterLoader<Texture>({".png", ".jpg", ".jpeg"}, [](const fs::path& f) { return Texture::LoadFile(f); });
    Resources::RegisterLoader<Sprite>({".png", ".jpg", ".jpeg"}, &LoadSprite);
    Resources::RegisterLoader<SpriteAtlas>({".png"}, &LoadAtlas);
    Resources::RegisterLoader<Font>({".ttf", ".otf", ".ttc"}, [](const fs::path& f) { return Font::Create(f); });
}

}  // namespace engine
