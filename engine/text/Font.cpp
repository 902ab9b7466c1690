/*
 * Opens font files through FreeType, renders characters on first request into texture pages, and
 * hands out their metrics and texture coordinates. A request goes through FindGlyph, which walks
 * the fallback fonts, to GetGlyph, which looks in the font's own map, and on a miss to Rasterize,
 * which renders the outline and asks Pack for room. Further pixel sizes are separate Font objects
 * made by Sized and held by the font they came from. The FreeType handle, the name table, the
 * cache in Load and the generation counter are shared by the whole process.
 */
#include "engine/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {
uint64_t g_generation = 1;

// Starts FreeType on the first call and keeps the one handle. A failed start is not retried: the
// handle stays null and Create returns null at its first check.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) Log::Error("Font: FreeType did not start");
        return l;
    }();
    return lib;
}

// A function-local static is built on first use, so the table is ready even when Register runs
// during another file's static initialisation.
std::map<std::string, FontLibrary::Entry>& Table() {
    static std::map<std::string, FontLibrary::Entry> t = {
        {"DejaVuSans", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0}},
        {"DejaVuSans-Bold", {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0}},
        // Face 2 of the collection is Simplified Chinese.
        {"NotoSansCJK", {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2}},
        {"NotoSansCJK-Bold", {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2}},
    };
    return t;
}
}  // namespace

// Owns the FreeType face, so an early return in Create also closes it.
struct Font::Impl {
    FT_Face face = nullptr;
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
};

void FontLibrary::Register(const std::string& name, std::filesystem::path file, int faceIndex) {
    Table()[name] = {std::move(file), faceIndex};
}

// The pointer leads into the table itself, so a later Register of the same name changes the entry
// it points to. With the error_code overload a failed file check counts as absent instead of
// throwing.
const FontLibrary::Entry* FontLibrary::Find(const std::string& name) {
    auto it = Table().find(name);
    if (it == Table().end()) return nullptr;
    std::error_code ec;
    return std::filesystem::is_regular_file(it->second.file, ec) ? &it->second : nullptr;
}

uint64_t Font::Generation() { return g_generation; }

Font::Font(std::string name, std::unique_ptr<Impl> impl, std::filesystem::path file, int faceIndex,
           FontCreateOptions options)
    : Object(std::move(name)), impl_(std::move(impl)), file_(std::move(file)), faceIndex_(faceIndex), options_(options) {
    // FreeType gives these in 26.6 fixed point, 64 units to the pixel: an ascender of 2880 is 45
    // pixels. They depend on the chosen size, so Create must set the pixel size before it
    // constructs the font.
    const auto& m = impl_->face->size->metrics;
    ascender_ = float(m.ascender) / 64.0f;
    descender_ = float(m.descender) / 64.0f;
    lineHeight_ = float(m.height) / 64.0f;
}

// Defined here because the unique_ptr needs the full Impl type to delete it.
Font::~Font() = default;

std::shared_ptr<Font> Font::Create(const std::filesystem::path& file, int faceIndex, FontCreateOptions options) {
    if (!Library()) return nullptr;
    // Limits are applied before the options are stored, so Pack never meets a negative padding or
    // an empty page.
    options.samplingPointSize = std::clamp(options.samplingPointSize, 4, 512);
    options.atlasSize = std::clamp(options.atlasSize, 16, 8192);
    options.padding = std::clamp(options.padding, 0, 64);
    auto impl = std::make_unique<Impl>();
    if (FT_New_Face(Library(), file.string().c_str(), faceIndex, &impl->face) != 0) {
        // Cleared so that ~Impl does not release a face that was never opened.
        impl->face = nullptr;
        Log::Error("Font: cannot read " + file.string());
        return nullptr;
    }
    // A width of 0 tells FreeType to use the height for both.
    if (FT_Set_Pixel_Sizes(impl->face, 0, FT_UInt(options.samplingPointSize)) != 0) {
        Log::Error("Font: " + file.string() + " has no scalable outlines");
        return nullptr;
    }
    std::string name = impl->face->family_name ? impl->face->family_name : file.stem().string();
    if (impl->face->style_name && std::string(impl->face->style_name) != "Regular")
        name += std::string(" ") + impl->face->style_name;
    return std::make_shared<Font>(std::move(name), std::move(impl), file, faceIndex, options);
}

std::shared_ptr<Font> Font::CreateLike(const Font& like, int atlasSize, bool multiAtlas) {
    FontCreateOptions o = like.options_;
    o.atlasSize = atlasSize;
    o.multiAtlas = multiAtlas;
    // The bold font is shared with the original; fallback fonts are not carried over.
    auto f = Create(like.file_, like.faceIndex_, o);
    if (f && like.boldFont) f->boldFont = like.boldFont;
    return f;
}

std::shared_ptr<Font> Font::Load(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Font>> cache;
    // The cache holds a strong reference, so a loaded font stays alive, and registering its name
    // again does not change what is returned here. Failures are not cached, so a later call tries
    // again.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<Font> f;
    if (const auto* e = FontLibrary::Find(name)) f = Create(e->file, e->faceIndex);
    else f = Resources::Load<Font>("Fonts/" + name);
    if (!f) {
        Log::Error("Font: no font named " + name);
        return nullptr;
    }
    cache[name] = f;
    return f;
}

bool Font::HasCharacter(char32_t c) const { return FT_Get_Char_Index(impl_->face, FT_ULong(c)) != 0; }

// Shelf packing: glyphs go left to right on a shelf as tall as its tallest glyph, and a full shelf
// starts another above it. With padding 2 a 20 by 30 bitmap takes 24 by 34; the first lands at (2,
// 2) and the next at x 26. On false, x, y and page are not set.
bool Font::Pack(int w, int h, int& x, int& y, int& page) {
    int size = options_.atlasSize, pad = options_.padding;
    int gw = w + 2 * pad, gh = h + 2 * pad;
    if (gw > size || gh > size) return false;
    auto newPage = [&] {
        // After ClearGlyphs the emptied Texture objects are still in atlases_; they are sized up
        // again before new ones are made.
        if (pagesUsed_ < int(atlases_.size())) atlases_[pagesUsed_]->Reinitialize(size, size);
        else {
            atlases_.push_back(Texture::Create(size, size));
            atlases_.back()->setName(name() + " Atlas " + std::to_string(atlases_.size()));
        }
        ++pagesUsed_;
        shelfX_ = shelfY_ = shelfHeight_ = 0;
    };
    if (pagesUsed_ == 0) newPage();
    if (shelfX_ + gw > size) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + gh > size) {
        if (!options_.multiAtlas) return false;
        // Earlier pages are not revisited, so room left on them stays unused.
        newPage();
    }
    x = shelfX_ + pad;
    y = shelfY_ + pad;
    page = pagesUsed_ - 1;
    shelfX_ += gw;
    shelfHeight_ = std::max(shelfHeight_, gh);
    return true;
}

// A glyph that cannot be rendered or placed is not remembered, so the next request tries again.
const Glyph* Font::Rasterize(char32_t c, bool bold) {
    FT_Face face = impl_->face;
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
    if (index == 0) return nullptr;
    // Embedded bitmaps are skipped so that a scalable face gives an outline, which the thickening
    // below needs.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return nullptr;
    FT_GlyphSlot slot = face->glyph;
    float extraAdvance = 0;
    if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Synthetic bold: thicken the outline by a share of the em.
        FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
        // At 48 pixels the em is 3072 units of 1/64 pixel, so the strength is 128, or 2 pixels.
        FT_Outline_Embolden(&slot->outline, strength);
        // Emboldening changes the outline but not the slot's advance, so the pen needs the extra
        // width added separately.
        extraAdvance = float(strength) / 64.0f;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return nullptr;
    const FT_Bitmap& bm = slot->bitmap;
    Glyph g;
    g.character = c;
    g.bold = bold;
    g.width = float(bm.width);
    g.height = float(bm.rows);
    g.bearingX = float(slot->bitmap_left);
    g.bearingY = float(slot->bitmap_top);
    g.advance = float(slot->advance.x) / 64.0f + extraAdvance;
    // Characters without ink take no atlas room and keep page -1 and a null texture.
    if (bm.width > 0 && bm.rows > 0) {
        int x, y, page;
        if (!Pack(int(bm.width), int(bm.rows), x, y, page)) return nullptr;
        Texture& tex = *atlases_[page];
        int w = int(bm.width), h = int(bm.rows);
        for (int row = 0; row < h; ++row) {
            // The pitch is the byte distance between rows and can exceed the width.
            const uint8_t* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
            int ty = y + (h - 1 - row);  // bitmap rows run top-down, textures bottom-up
            for (int col = 0; col < w; ++col) tex.SetPixel(x + col, ty, Color32(255, 255, 255, src[col]));
        }
        tex.Apply();
        float s = float(options_.atlasSize);
        g.page = page;
        g.texture = &tex;
        g.uv = {x / s, y / s, w / s, h / s};
    }
    // Map nodes do not move, so this pointer holds while other glyphs are added; ClearGlyphs ends
    // it.
    return &(glyphs_[{c, bold}] = g);
}

const Glyph* Font::GetGlyph(char32_t c, bool bold) {
    // The bold font is asked for its plain glyph, so it is not thickened as well. The comparison
    // with this keeps a font that is its own bold font from calling itself forever.
    if (bold && boldFont && boldFont.get() != this) return boldFont->GetGlyph(c, false);
    auto it = glyphs_.find({c, bold});
    if (it != glyphs_.end()) return &it->second;
    return Rasterize(c, bold);
}

const Glyph* Font::FindGlyph(char32_t c, bool bold, Font** from) {
    // Depth-first through the fallback chain, each font once.
    std::vector<Font*> stack{this};
    std::set<Font*> seen;
    while (!stack.empty()) {
        Font* f = stack.back();
        stack.pop_back();
        if (!f || !seen.insert(f).second) continue;
        if (const Glyph* g = f->GetGlyph(c, bold)) {
            // Has to match the choice made in GetGlyph, because callers scale the glyph by this
            // font's sampling size. When nothing is found, from is left as it was.
            if (from) *from = (bold && f->boldFont) ? f->boldFont.get() : f;
            return g;
        }
        // Pushed in reverse so the first fallback is popped first: A with fallbacks B and C, where
        // B falls back to D, is searched A, B, D, C.
        for (auto it = f->fallbackFonts.rbegin(); it != f->fallbackFonts.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

bool Font::AddCharacters(std::u32string_view characters, std::u32string* missing, bool bold) {
    bool all = true;
    for (char32_t c : characters) {
        if (GetGlyph(c, bold)) continue;
        all = false;
        if (missing && missing->find(c) == std::u32string::npos) missing->push_back(c);
    }
    return all;
}

bool Font::AddCharacters(std::string_view utf8, std::u32string* missing, bool bold) {
    return AddCharacters(DecodeUtf8(utf8), missing, bold);
}

Font* Font::AtPixelSize(int pixels) {
    if (pixels < kMinPixelSize || pixels > kMaxPixelSize) return nullptr;
    if (pixels == options_.samplingPointSize) return this;
    return Sized(pixels).get();
}

// A null result is stored too, so a size that failed is not opened again.
std::shared_ptr<Font> Font::Sized(int pixels) {
    auto it = sized_.find(pixels);
    if (it != sized_.end()) return it->second;
    FontCreateOptions o = options_;
    o.samplingPointSize = pixels;
    // Small sizes need small pages; more come when one fills.
    o.atlasSize = std::clamp(pixels * 16, 128, options_.atlasSize);
    o.multiAtlas = true;
    auto f = Create(file_, faceIndex_, o);
    // The bold font follows to the same size, so bold text keeps its real bold face there.
    if (f && boldFont && boldFont.get() != this)
        f->boldFont = boldFont->samplingPointSize() == pixels ? boldFont : boldFont->Sized(pixels);
    return sized_[pixels] = f;
}

void Font::ClearGlyphs() {
    // Sized fonts are emptied with this one; the bold and fallback fonts keep their glyphs.
    for (auto& [size, f] : sized_)
        if (f) f->ClearGlyphs();
    glyphs_.clear();
    for (auto& page : atlases_) page->Reinitialize(0, 0);
    pagesUsed_ = 0;
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++g_generation;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the length: 110 means two, 1110 three, 11110 four. A
        // stray continuation byte gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E4 B8 AD gives 4, then 0x138, then 0x4E2D.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            // Only the lead byte is skipped, so a valid character starting right after it is still
            // read.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) out.push_back(char(c));
        else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // U+4E2D splits into 4, 0x38 and 0x2D, giving the bytes E4 B8 AD.
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace engine
