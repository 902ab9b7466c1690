/*
 * Keeps a cached text layout and turns it into glyph quads, preferred sizes and link hits. Setters
 * change settings_ and mark the cache stale; nothing is laid out until a reader calls
 * ForceMeshUpdate, which runs Rebuild if the settings or the rectangle have changed. Code that
 * reads info_ directly must therefore have gone through ForceMeshUpdate first.
 */
#include "engine/ui/TextUGUI.h"

#include "engine/core/GameObject.h"
#include "engine/text/Font.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

// Text does not take pointer hits unless this is turned on, so a label leaves clicks to the
// control behind it.
TextUGUI::TextUGUI() { raycastTarget = false; }

void TextUGUI::SetDirty() {
    dirty_ = true;
    SetLayoutDirty();
}

void TextUGUI::setText(std::string t) {
    if (t == settings_.text) return;
    settings_.text = std::move(t);
    SetDirty();
}

void TextUGUI::setFont(std::shared_ptr<Font> f) {
    settings_.font = std::move(f);
    SetDirty();
}

void TextUGUI::setFontSize(float s) {
    if (s == settings_.fontSize) return;
    settings_.fontSize = s;
    SetDirty();
}

void TextUGUI::setColor(Color c) {
    Graphic::setColor(c);
    // Colour does not affect size, so the glyphs are redone without asking the parent layout to
    // run again.
    dirty_ = true;
}

void TextUGUI::setAlignment(HorizontalAlignment h, VerticalAlignment v) {
    settings_.horizontalAlignment = h;
    settings_.verticalAlignment = v;
    dirty_ = true;
}

void TextUGUI::setEnableWordWrapping(bool v) {
    settings_.wordWrap = v;
    SetDirty();
}

void TextUGUI::setRichText(bool v) {
    settings_.richText = v;
    SetDirty();
}

void TextUGUI::Rebuild() {
    if (!settings_.font) settings_.font = Font::Load(kDefaultFont);
    RectTransform* rt = rectTransform();
    settings_.rect = rt ? rt->rect() : Rect{};
    settings_.color = color();
    info_ = TextLayout::Layout(settings_);
    laidOutRect_ = settings_.rect;
    // Cleared before the events, so a handler that asks for textInfo() gets this layout instead of
    // starting another one.
    dirty_ = false;
    OnPreRenderText.Invoke(info_);
    TextLayout::TextChanged().Invoke(this);
}

const TextInfo& TextUGUI::ForceMeshUpdate() {
    RectTransform* rt = rectTransform();
    // A resize does not set dirty_, so the rectangle is compared with the one last used.
    if (dirty_ || (rt && !(rt->rect() == laidOutRect_))) Rebuild();
    return info_;
}

void TextUGUI::PopulateQuadsAt(std::vector<UIQuad>& out, float pixelsPerUnit) const {
    auto* self = const_cast<TextUGUI*>(this);
    const TextInfo& info = self->ForceMeshUpdate();
    float bottom = laidOutRect_.yMin();
    for (const CharacterInfo& c : info.characters) {
        if (!c.isVisible) continue;
        if (overflowMode == TextOverflowModes::Truncate) {
            const LineInfo& line = info.lines[size_t(c.lineIndex)];
            // Whole lines are dropped, not single glyphs. With the bottom at -50, a descender at
            // -50.0005 passes as rounding error and one at -51 is left out.
            if (line.descender < bottom - 1e-3f) continue;
        }
        UIQuad q;
        for (int i = 0; i < 4; ++i) q.corners[i] = c.corners[i];
        q.uv = c.uv;
        q.texture = c.texture;
        q.pixelSnap = TextLayout::GlyphAtScale(c, pixelsPerUnit, q.corners, q.uv, q.texture);
        q.color = c.color;
        out.push_back(q);
    }
}

void TextUGUI::CalculateLayoutInputHorizontal() {
    if (!settings_.font) settings_.font = Font::Load(kDefaultFont);
    preferred_.x = TextLayout::PreferredSize(settings_).x;
}

void TextUGUI::CalculateLayoutInputVertical() {
    // The height depends on the width the layout gave this text.
    const TextInfo& info = ForceMeshUpdate();
    // Without wrapping the width does not matter, so the height comes from the same measurement as
    // the preferred width.
    preferred_.y = settings_.wordWrap ? info.preferredSize.y : TextLayout::PreferredSize(settings_).y;
}

int TextUGUI::FindIntersectingLink(Vector2 screenPoint, const Camera* camera) {
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screenPoint, camera, local)) return -1;
    return ForceMeshUpdate().FindLink(local);
}

std::string TextUGUI::LinkIdAt(Vector2 screenPoint, const Camera* camera) {
    int i = FindIntersectingLink(screenPoint, camera);
    // The index fits info_.links because the lookup has just brought info_ up to date.
    return i >= 0 ? info_.links[size_t(i)].id : std::string();
}

}  // namespace engine
