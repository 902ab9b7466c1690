#pragma once
// A font: a FreeType face sampled at one pixel size into glyph atlases, plus an ordered list of
// fallback fonts searched for characters this face lacks. Text is laid out with the glyphs of
// that size; drawing takes each glyph from the same face sampled at the size it is drawn
// (AtPixelSize), so text stays crisp at every size.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace engine {

struct Glyph {
    char32_t character = 0;
    bool bold = false;
    const Texture* texture = nullptr;  // null for glyphs with no pixels (space)
    int page = -1;                     // index into the font's atlases()
    Rect uv;                           // normalized, y up
    // At the font's sampling size, in pixels: bitmap size, offset of its left edge from the
    // pen and of its top edge above the baseline, and the pen advance.
    float width = 0, height = 0, bearingX = 0, bearingY = 0, advance = 0;
};

struct FontCreateOptions {
    int samplingPointSize = 48;  // pixel size glyphs are rendered at
    int atlasSize = 1024;        // width and height of each atlas page
    int padding = 2;             // pixels around each glyph in the atlas
    bool multiAtlas = true;      // a full page opens another; off: characters that do not fit are refused
};

class Font : public Object {
public:
    ~Font() override;

    // From a font file (.ttf, .otf, .ttc with a face index); null and an error when unreadable.
    static std::shared_ptr<Font> Create(const std::filesystem::path& file, int faceIndex = 0,
                                        FontCreateOptions options = {});
    // A new, empty font from the same face, size and padding as `like`, with its own atlas size.
    static std::shared_ptr<Font> CreateLike(const Font& like, int atlasSize, bool multiAtlas = true);
    // By name: the font table (FontLibrary) first, then resources "Fonts/<name>". Cached.
    static std::shared_ptr<Font> Load(const std::string& name);

    // Fonts searched, in order and depth first, for characters this one lacks.
    std::vector<std::shared_ptr<Font>> fallbackFonts;
    // A face used for <b>; without one bold glyphs are thickened from the regular face.
    std::shared_ptr<Font> boldFont;

    // The face has a glyph for the character (not counting fallbacks).
    bool HasCharacter(char32_t c) const;
    // Adds the characters' glyphs to this font's atlas. Those the face lacks or that do not
    // fit go into `missing` (if given); true when all were added (or already there).
    bool AddCharacters(std::u32string_view characters, std::u32string* missing = nullptr, bool bold = false);
    bool AddCharacters(std::string_view utf8, std::u32string* missing = nullptr, bool bold = false);
    // The glyph in this font only, added on first use; null when lacking or without room.
    const Glyph* GetGlyph(char32_t c, bool bold = false);
    // The glyph from this font or its fallbacks; `from` receives the font that had it.
    const Glyph* FindGlyph(char32_t c, bool bold = false, Font** from = nullptr);

    // The same face (and bold face) sampled at another pixel size, made on first use and kept;
    // itself at its own size. Null outside the sizes text is drawn at (kMinPixelSize..kMaxPixelSize).
    static constexpr int kMinPixelSize = 4, kMaxPixelSize = 256;
    Font* AtPixelSize(int pixels);

    // Drops every glyph and shrinks the atlas to nothing (pages come back on demand).
    void ClearGlyphs();
    int glyphCount() const { return static_cast<int>(glyphs_.size()); }
    // Atlas pages; pages emptied by ClearGlyphs stay (0 by 0) so old pointers stay valid.
    const std::vector<std::shared_ptr<Texture>>& atlases() const { return atlases_; }
    int atlasCount() const { return pagesUsed_; }
    // Bumped by every ClearGlyphs of any font: laid-out text made before is stale.
    static uint64_t Generation();

    // Metrics at the sampling size, pixels; ascender above, descender below the baseline (negative).
    int samplingPointSize() const { return options_.samplingPointSize; }
    int atlasSize() const { return options_.atlasSize; }
    int padding() const { return options_.padding; }
    bool multiAtlas() const { return options_.multiAtlas; }
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }
    float lineHeight() const { return lineHeight_; }
    const std::filesystem::path& sourceFile() const { return file_; }
    int faceIndex() const { return faceIndex_; }

    struct Impl;
    Font(std::string name, std::unique_ptr<Impl> impl, std::filesystem::path file, int faceIndex,
         FontCreateOptions options);

private:
    const Glyph* Rasterize(char32_t c, bool bold);
    std::shared_ptr<Font> Sized(int pixels);
    bool Pack(int w, int h, int& x, int& y, int& page);

    std::unique_ptr<Impl> impl_;
    std::filesystem::path file_;
    int faceIndex_ = 0;
    FontCreateOptions options_;
    float ascender_ = 0, descender_ = 0, lineHeight_ = 0;
    std::map<std::pair<char32_t, bool>, Glyph> glyphs_;
    std::map<int, std::shared_ptr<Font>> sized_;
    std::vector<std::shared_ptr<Texture>> atlases_;
    // Shelf packing state of the last page.
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int pagesUsed_ = 0;
};

// The one table of font files by name. Defaults: "DejaVuSans", "DejaVuSans-Bold",
// "NotoSansCJK" (the zh-CN face of the collection).
class FontLibrary {
public:
    struct Entry {
        std::filesystem::path file;
        int faceIndex = 0;
    };
    static void Register(const std::string& name, std::filesystem::path file, int faceIndex = 0);
    // Null entry when unknown or when the file is not on this machine.
    static const Entry* Find(const std::string& name);
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view s);
std::string EncodeUtf8(std::u32string_view s);

}  // namespace engine
