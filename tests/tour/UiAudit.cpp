/*
 * Turns the live interface into screen-pixel rectangles and returns what looks broken as a list of
 * faults. AuditScreen drives it: texts and images are judged one by one under their root canvas,
 * then controls are gathered into one list, because overlap is a question about pairs. The judges
 * share the same steps: CameraOf picks the projection, ToScreen projects a rectangle, ClipOf
 * collects the masks above it, and raycasts on a 3 by 3 grid tell what lies in front. Depths, text
 * layout and raycast results are read as they stand, so the frame must be laid out first. AuditLog
 * is separate and looks only at strings.
 */
#include "tests/tour/UiAudit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextUGUI.h"
#include "engine/ui/UICamera.h"

namespace tovrik::tour {

namespace {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

// Below this the thing counts as not shown at all.
constexpr float kVisibleAlpha = 0.05f;
// A control covering this share of the screen is a tap-anywhere area, not a button.
constexpr float kBackdropShare = 0.8f;

// The mode is read from the root canvas, so a nested canvas is projected the same way as the one
// that holds it. Null stands for overlay drawing and is passed on to the projection and clipping
// calls as it is. A world-space canvas without its own camera falls back to the main one.
engine::Camera* CameraOf(const engine::Canvas* canvas) {
    const engine::Canvas* root = canvas->rootCanvas();
    switch (root->renderMode) {
        case engine::RenderMode::ScreenSpaceOverlay: return nullptr;
        case engine::RenderMode::ScreenSpaceCamera: return root->worldCamera.get();
        case engine::RenderMode::WorldSpace:
            return root->worldCamera.get() ? root->worldCamera.get() : engine::Camera::main();
    }
    return nullptr;
}

// Rectangles that do not meet give a size of zero, never a negative one, so callers can test for
// width or height <= 0. For example x 0..10 and 20..30 give x0 = 20 and x1 = 10; x1 is raised to
// 20 and the width is 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// The slack widens the outer rectangle on all four sides, edges included. With a slack of 2, an
// inner span of -2..102 still lies inside 0..100, while -3..100 does not.
bool Inside(const Rect& inner, const Rect& outer, float slack) {
    return inner.xMin() >= outer.xMin() - slack && inner.xMax() <= outer.xMax() + slack &&
           inner.yMin() >= outer.yMin() - slack && inner.yMax() <= outer.yMax() + slack;
}

Rect ScreenBounds() { return {0, 0, float(engine::Screen::width()), float(engine::Screen::height())}; }

// A local rectangle of the object as a screen rectangle.
Rect ToScreen(const engine::RectTransform* rt, const engine::Camera* cam, const Rect& local) {
    // All four corners are projected because the object may be rotated, and two opposite corners
    // would then not bound it. The result is the upright box around them: a 100 by 100 square
    // turned by 45 degrees gives about 141 by 141. The huge start values are replaced by the first
    // corner.
    engine::Matrix4x4 m = rt->localToWorldMatrix();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vector2 p : {local.min(), local.max(), Vector2{local.xMin(), local.yMax()}, Vector2{local.xMax(), local.yMin()}}) {
        Vector3 s = engine::uicamera::WorldToScreenPoint(cam, m.MultiplyPoint3x4(Vector3(p)));
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// Whether a clipping object is the viewport of a scroll view: what it hides is meant to
// be scrolled into view, not cut off.
bool IsScrollViewport(const engine::GameObject* clipperObject) {
    // The walk begins at the clipper itself, because a scroll view with no viewport set uses its
    // own rectangle as one. The match is by identity, so a further mask inside the scrolled
    // content does not count as a viewport and what it hides can be reported as cut.
    for (const engine::GameObject* o = clipperObject; o; o = o->parent())
        if (auto* scroll = o->GetComponent<engine::ScrollRect>()) {
            const engine::RectTransform* viewport =
                scroll->viewport ? scroll->viewport.get() : scroll->gameObject()->rectTransform();
            if (viewport && viewport->gameObject() == clipperObject) return true;
        }
    return false;
}

// The clip rectangle from the masks above the object, split into the scroll viewports'
// part and the other masks' part.
struct Clip {
    Rect viewport, other;
    // A rectangle means something only when its flag is set. The flags are needed because masks
    // that do not meet leave an empty rectangle, which hides everything, whereas no mask hides
    // nothing.
    bool hasViewport = false, hasOther = false;
};

// Starts at the object itself, so its own mask counts, and stops after the root canvas has been
// looked at. Nested masks of one kind narrow each other: spans 0..500 and 100..800 leave 100..500.
// Disabled clippers are skipped since they cut nothing.
Clip ClipOf(const engine::GameObject* go, const engine::Camera* cam) {
    Clip clip;
    for (const engine::GameObject* o = go; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            auto* clipper = dynamic_cast<engine::IClipper*>(c.get());
            if (!clipper || !c->isActiveAndEnabled()) continue;
            Rect r = clipper->ClipScreenRect(cam);
            if (IsScrollViewport(o)) {
                clip.viewport = clip.hasViewport ? Intersect(clip.viewport, r) : r;
                clip.hasViewport = true;
            } else {
                clip.other = clip.hasOther ? Intersect(clip.other, r) : r;
                clip.hasOther = true;
            }
        }
        if (o->GetComponent<engine::Canvas>() && o->GetComponent<engine::Canvas>()->isRootCanvas()) break;
    }
    return clip;
}

// Rounded for the message only; the checks compare the unrounded value. A text of 11.8 pixels is
// therefore reported as "12 px" although the limit is 12.
std::string Pixels(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f px", v);
    return buf;
}

std::string Describe(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.width, r.height);
    return buf;
}

// The cut is made on whole code points before encoding, so a multi-byte character is never split.
// Forty characters are quoted as they are; from forty-one on, the first forty are followed by
// dots. Line breaks become spaces to keep the message on one line.
std::string Excerpt(const std::string& text) {
    std::u32string plain = engine::TextLayout::StripTags(text);
    std::string out = engine::EncodeUtf8(plain.substr(0, 40));
    for (char& c : out)
        if (c == '\n') c = ' ';
    return "\"" + out + (plain.size() > 40 ? "...\"" : "\"");
}

// Tags are removed first, so a text made only of markup, spaces or no-break spaces counts as
// empty. The text audit then skips it, and it does not count as a title either.
bool HasContent(const std::string& text) {
    for (char32_t c : engine::TextLayout::StripTags(text))
        if (c != U' ' && c != U'\n' && c != U'\t' && c != U'\u00A0') return true;
    return false;
}

// Whether pictures of other canvases in front (a dialog's backdrop over the scene) take the
// pointer everywhere over the rectangle: what lies there is out of sight.
bool HiddenByAnotherCanvas(const Rect& r, const engine::Canvas* root) {
    engine::EventSystem* events = engine::EventSystem::current();
    // An empty rectangle is never called hidden. A text wholly off the screen arrives here as one,
    // and this answer lets its audit go on to the later checks.
    if (!events || r.width <= 0 || r.height <= 0) return false;
    // The points lie at 1/6, 3/6 and 5/6 of each side, so none falls on an edge: a width of 600 is
    // probed at 100, 300 and 500. One point that hits nothing, or hits this same root canvas, is
    // enough to call the rectangle visible.
    for (int k = 0; k < 9; ++k) {
        engine::PointerEventData data(events);
        data.position = {r.xMin() + r.width * float(1 + 2 * (k % 3)) / 6.0f,
                         r.yMin() + r.height * float(1 + 2 * (k / 3)) / 6.0f};
        std::vector<engine::RaycastResult> hits;
        events->RaycastAll(data, hits);
        engine::GameObject* first = hits.empty() ? nullptr : hits.front().gameObject.get();
        engine::Canvas* canvas = first ? first->GetComponentInParent<engine::Canvas>() : nullptr;
        if (!canvas || canvas->rootCanvas() == root) return false;
    }
    return true;
}

void AuditText(engine::TextUGUI* text, const AuditSettings& s, std::vector<Fault>& out) {
    engine::GameObject* go = text->gameObject();
    engine::Canvas* canvas = text->canvas();
    engine::RectTransform* rt = text->rectTransform();
    if (!canvas || !rt || text->depth() < 0 || !HasContent(text->text())) return;
    // The three alphas multiply: a group at 0.5, a colour at 0.2 and a tint at 0.4 give 0.04,
    // which is below the limit, so the text is skipped.
    float alpha = engine::CanvasGroup::InheritedAlpha(go) * text->color().a * text->tint().a;
    if (alpha < kVisibleAlpha) return;
    const engine::Camera* cam = CameraOf(canvas);
    const Rect local = rt->rect();
    const Rect box = ToScreen(rt, cam, local);
    const Clip clip = ClipOf(go, cam);
    if (box.width < 1 || box.height < 1) return;  // scaled away
    if (clip.hasViewport) {
        // A text fully outside its scroll viewport yields no fault at all, not even for an
        // undefined key. It has to be scrolled into view before the audit can judge it.
        Rect seen = Intersect(box, clip.viewport);
        if (seen.width <= 0 || seen.height <= 0) return;  // scrolled out of view
    }
    if (HiddenByAnotherCanvas(Intersect(box, ScreenBounds()), canvas->rootCanvas())) return;
    const std::string path = PathOf(go);
    const std::string said = Excerpt(text->text());

    // The whole raw text is searched, not the excerpt, so a key after the fortieth character is
    // still found.
    if (text->text().find("[undefined (id:") != std::string::npos)
        out.push_back({Check::UndefinedKey, path, said});

    const engine::TextInfo& info = text->textInfo();
    if (!info.missingCharacters.empty())
        out.push_back({Check::MissingGlyphs, path, said + " lacks " + engine::EncodeUtf8(info.missingCharacters)});

    // What the laid-out lines take, in local units: pen advances across, line boxes up and down.
    float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f, smallest = 1e30f;
    bool dropped = false;
    for (const engine::CharacterInfo& c : info.characters) {
        if (!c.isVisible) continue;
        const engine::LineInfo& line = info.lines[size_t(c.lineIndex)];
        // With truncation, a line whose bottom falls below the rectangle is left out of the
        // measurement, so it is reported once as dropped and not a second time as overflow. With
        // the bottom at -50, a line reaching -62 is dropped. The small margin absorbs rounding.
        if (text->overflowMode == engine::TextOverflowModes::Truncate && line.descender < local.yMin() - 1e-3f) {
            dropped = true;
            continue;
        }
        x0 = std::min(x0, c.origin.x);
        x1 = std::max(x1, c.origin.x + c.advance);
        y0 = std::min(y0, line.descender);
        y1 = std::max(y1, line.ascender);
        smallest = std::min(smallest, c.pointSize);
    }
    if (dropped) out.push_back({Check::TextCutOff, path, said + ": lines past the bottom are dropped"});
    // No character was measured, so the bounds still hold their start values and must not be
    // projected.
    if (x1 < x0) return;
    const Rect used = ToScreen(rt, cam, Rect::MinMaxRect(x0, y0, x1, y1));
    if (!Inside(used, box, s.tolerance)) {
        // The largest overhang of the four sides; a side that fits gives zero or a negative
        // number. A box spanning 100..300 with text spanning 90..315 sticks out by 10 and 15, so
        // 15 is reported.
        float over = std::max({box.xMin() - used.xMin(), used.xMax() - box.xMax(), box.yMin() - used.yMin(),
                               used.yMax() - box.yMax()});
        out.push_back({Check::TextOverflow, path, said + " needs " + Describe(used) + " in " + Describe(box) +
                                                      ", " + Pixels(over) + " over"});
    }
    // Only the part inside the text's own rectangle is held against masks and the screen edge.
    // What sticks out of it has been reported as overflow above and would otherwise be counted
    // twice.
    Rect glyphs = Intersect(used, box);
    // What a scroll view hides is out of view, not cut off.
    if (clip.hasViewport) glyphs = Intersect(glyphs, clip.viewport);
    const bool seen = glyphs.width > 0 && glyphs.height > 0;
    if (seen && clip.hasOther && !Inside(glyphs, clip.other, s.tolerance))
        out.push_back({Check::TextCutOff, path, said + " is clipped by a mask " + Describe(clip.other)});
    if (seen && !Inside(glyphs, ScreenBounds(), s.tolerance))
        out.push_back({Check::TextCutOff, path, said + " runs off the screen " + Describe(glyphs)});
    // On-screen size of the smallest character: its size in local units times the scale.
    float unit = local.height > 0 ? box.height / local.height : 0;
    // A rectangle 30 units high that covers 20 pixels gives a scale of 0.67, so a character of
    // size 16 is drawn at about 10.7 pixels and fails a limit of 12. A rectangle without height
    // gives 0, which the next test leaves out.
    float pixels = smallest * unit;
    if (pixels > 0 && pixels + 1e-3f < s.readablePixels)
        out.push_back({Check::TextTooSmall, path, said + " drawn at " + Pixels(pixels)});
}

// An opaque white image without a picture: what a missing sprite looks like on screen.
void AuditImage(engine::Image* image, const AuditSettings& s, std::vector<Fault>& out) {
    engine::GameObject* go = image->gameObject();
    engine::Canvas* canvas = image->canvas();
    engine::RectTransform* rt = image->rectTransform();
    if (!canvas || !rt || image->depth() < 0 || image->activeSprite()) return;
    // A mask that does not show its graphic uses the image only as a shape, so its white never
    // reaches the screen.
    if (auto* mask = go->GetComponent<engine::Mask>(); mask && mask->isActiveAndEnabled() && !mask->showMaskGraphic) return;
    const engine::Color c = image->color() * image->tint();
    // Any channel below 0.99 makes the image a plain coloured area, which is not reported.
    if (c.r < 0.99f || c.g < 0.99f || c.b < 0.99f) return;
    if (c.a * engine::CanvasGroup::InheritedAlpha(go) < 0.5f) return;
    const engine::Camera* cam = CameraOf(canvas);
    Rect box = ToScreen(rt, cam, rt->rect());
    const Clip clip = ClipOf(go, cam);
    if (clip.hasViewport) box = Intersect(box, clip.viewport);
    if (clip.hasOther) box = Intersect(box, clip.other);
    box = Intersect(box, ScreenBounds());
    const float area = box.width * box.height, screen = ScreenBounds().width * ScreenBounds().height;
    // Judged on the part left after masks and screen edge. Slivers below the tolerance are
    // ignored, and so is a sheet over most of the screen: on 1280x720 the limit is 737280 square
    // pixels, so a 1280x600 sheet passes as a backdrop.
    if (box.width < s.tolerance || box.height < s.tolerance || area >= kBackdropShare * screen) return;
    out.push_back({Check::BlankPicture, PathOf(go), "a white " + Describe(box)});
}

// A dialog frame drawn with its title band (the art's rows 16 to 72 of 320, between its side
// rims) must show something there: a title or a picture.
void AuditTitleBand(engine::Image* panel, std::vector<Fault>& out) {
    // Loaded on the first call and kept from then on. Panels are matched by pointer, so only an
    // image holding this very sprite object is examined; if the load gives null, no panel matches.
    static const std::shared_ptr<engine::Sprite> banded =
        engine::Resources::Load<engine::Sprite>("Textures/Menus/Dialog Panel");
    const std::shared_ptr<engine::Sprite>& sprite = panel->activeSprite();
    engine::Canvas* canvas = panel->canvas();
    engine::RectTransform* rt = panel->rectTransform();
    if (!sprite || sprite != banded || !canvas || !rt || panel->depth() < 0) return;
    if (engine::CanvasGroup::InheritedAlpha(panel->gameObject()) * panel->color().a < 0.5f) return;
    const Rect r = rt->rect();
    // Local units per row of the art. A sliced frame keeps its borders at a fixed size, so the
    // scale comes from the pixel densities: 100 per unit with a multiplier of 2 gives 0.5, and the
    // band lies 8 to 36 units below the top. Otherwise the art stretches with the rectangle: 640
    // units over 320 rows gives 2.
    const float unit = panel->type == engine::Image::Type::Sliced
                           ? 100.0f / sprite->pixelsPerUnit() / panel->pixelsPerUnitMultiplier
                           : r.height / sprite->rect().height;
    const engine::Camera* cam = CameraOf(canvas);
    const Rect band = ToScreen(rt, cam, Rect::MinMaxRect(r.xMin() + 40 * unit, r.yMax() - 72 * unit,
                                                         r.xMax() - 40 * unit, r.yMax() - 16 * unit));
    if (band.width < 1 || band.height < 1) return;  // scaled away
    if (HiddenByAnotherCanvas(Intersect(band, ScreenBounds()), canvas->rootCanvas())) return;
    // A graphic counts when its centre lies in the band, so one that merely reaches into it does
    // not. The candidates come from the whole root canvas, which lets a title that is a sibling of
    // the frame count as well as a child.
    auto inBand = [&](const engine::Graphic* g) {
        if (g == panel || !g->isActiveAndEnabled() || g->depth() < 0 || !g->canvas() ||
            g->canvas()->rootCanvas() != canvas->rootCanvas())
            return false;
        if (engine::CanvasGroup::InheritedAlpha(g->gameObject()) * g->color().a < kVisibleAlpha) return false;
        const engine::RectTransform* grt = g->rectTransform();
        return grt && band.Contains(ToScreen(grt, cam, grt->rect()).center());
    };
    for (auto* text : canvas->rootCanvas()->gameObject()->GetComponentsInChildren<engine::TextUGUI>())
        if (HasContent(text->text()) && inBand(text)) return;
    for (auto* image : canvas->rootCanvas()->gameObject()->GetComponentsInChildren<engine::Image>())
        if (image->activeSprite() && inBand(image)) return;
    out.push_back({Check::EmptyTitle, PathOf(panel->gameObject()), "nothing in its title band " + Describe(band)});
}

// An interactive control as the pointer sees it.
struct Control {
    // These pointers are borrowed from the live scene, and the list lasts only for one
    // AuditControls call.
    engine::Selectable* selectable;
    engine::Canvas* root;
    Rect rect;     // on screen, scroll viewports applied
    Rect drawn;    // on screen, before any clipping
    bool cut;      // partly clipped by a mask that is not a scroll viewport
    std::string path;
};

// Strict: an object is not its own ancestor, since the walk starts at the parent of b.
bool IsAncestor(const engine::GameObject* a, const engine::GameObject* b) {
    for (const engine::GameObject* o = b->parent(); o; o = o->parent())
        if (o == a) return true;
    return false;
}

// The child of the lowest common ancestor of a and b that holds a (a itself when a is one).
const engine::GameObject* BranchOf(const engine::GameObject* a, const engine::GameObject* b) {
    // For Canvas/Menu/Ok against Canvas/Back the answer is Menu, whose parent Canvas also holds
    // Back. The other way round it is Back itself. Objects with no common ancestor fall through to
    // a.
    for (const engine::GameObject* o = a; o; o = o->parent())
        if (o->parent() && (o->parent() == b || IsAncestor(o->parent(), b))) return o;
    return a;
}

// Disabled controls do not count, so a panel holding nothing else is treated as a plain picture
// that covers what lies beneath it.
bool HoldsControls(const engine::GameObject* go) {
    for (auto* sel : go->GetComponentsInChildren<engine::Selectable>())
        if (sel->isActiveAndEnabled() && sel->IsInteractable()) return true;
    return false;
}

// A control whose graphics are all transparent is left out of every control check, even though it
// may still take clicks.
bool Shown(engine::Selectable* sel) {
    engine::GameObject* go = sel->gameObject();
    if (engine::CanvasGroup::InheritedAlpha(go) < kVisibleAlpha) return false;
    // Shown when some graphic of the control is drawn.
    for (auto* g : go->GetComponentsInChildren<engine::Graphic>())
        if (g->depth() >= 0 && g->color().a * g->tint().a >= kVisibleAlpha) return true;
    return false;
}

// The control a hit on an object delivers its click to.
engine::Selectable* ControlOf(engine::GameObject* hit) {
    // The nearest control upwards wins, so a hit on a button's label belongs to the button.
    return hit ? hit->GetComponentInParent<engine::Selectable>() : nullptr;
}

// The list is completed first, then used three times: for edges and masks, for pairs, and for
// pointer probes. A control dropped while collecting takes part in none of them.
void AuditControls(const AuditSettings& s, std::vector<Fault>& out) {
    std::vector<Control> controls;
    const Rect screen = ScreenBounds();
    for (engine::Selectable* sel : engine::Selectable::allSelectables()) {
        if (!sel->isActiveAndEnabled() || !sel->IsInteractable() || !Shown(sel)) continue;
        engine::GameObject* go = sel->gameObject();
        engine::Canvas* canvas = go->GetComponentInParent<engine::Canvas>();
        engine::RectTransform* rt = go->rectTransform();
        if (!canvas || !rt || !canvas->isActiveAndEnabled()) continue;
        const engine::Camera* cam = CameraOf(canvas);
        Rect drawn = ToScreen(rt, cam, rt->rect());
        Rect rect = drawn;
        Clip clip = ClipOf(go, cam);
        if (clip.hasViewport) rect = Intersect(rect, clip.viewport);
        if (rect.width <= s.tolerance || rect.height <= s.tolerance) continue;  // scrolled away
        bool cut = false;
        if (clip.hasOther) {
            // Must be tested before the next line narrows the rectangle to the mask, after which
            // it would always fit and no cut would be found.
            cut = !Inside(rect, clip.other, s.tolerance);
            rect = Intersect(rect, clip.other);
            if (rect.width <= s.tolerance || rect.height <= s.tolerance) continue;  // hidden on purpose
        }
        controls.push_back({sel, canvas->rootCanvas(), rect, drawn, cut, PathOf(go)});
    }

    for (const Control& c : controls) {
        // The rectangle is already narrowed to its scroll viewport, so a list row that runs on
        // below the viewport is not reported as off the screen.
        if (!Inside(c.rect, screen, s.tolerance))
            out.push_back({Check::OffScreen, c.path, Describe(c.rect) + " on a " + Describe(screen) + " screen"});
        if (c.cut) out.push_back({Check::ControlCutOff, c.path, "only " + Describe(c.rect) + " of " + Describe(c.drawn) + " shows"});
    }

    const float screenArea = screen.width * screen.height;
    auto backdrop = [&](const Control& c) { return c.rect.width * c.rect.height >= kBackdropShare * screenArea; };
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Control &a = controls[i], &b = controls[j];
            // Different root canvases are meant to stack, and a tap-anywhere area lies under
            // everything by design, so neither makes an overlap.
            if (a.root != b.root || backdrop(a) || backdrop(b)) continue;
            // Canvas/Row/A and Canvas/Row/B are each their own branch and are compared.
            // Canvas/Menu/Ok and Canvas/Screen/Play have the branches Menu and Screen and are
            // skipped. Canvas/Back and Canvas/Menu/Ok are compared, because Back is its own
            // branch.
            const engine::GameObject *ga = a.selectable->gameObject(), *gb = b.selectable->gameObject();
            if (IsAncestor(ga, gb) || IsAncestor(gb, ga)) continue;
            // Only controls laid out together: at least one sits right in the part both share.
            // Controls of a panel over other controls (a menu over a screen) are not compared.
            if (BranchOf(ga, gb) != ga && BranchOf(gb, ga) != gb) continue;
            Rect both = Intersect(a.rect, b.rect);
            // Both sides must exceed the tolerance, so neighbours sharing a strip 2 pixels wide
            // pass, however long it is.
            if (both.width > s.tolerance && both.height > s.tolerance)
                out.push_back({Check::Overlap, a.path, "overlaps " + b.path + " by " + Describe(both)});
        }

    engine::EventSystem* events = engine::EventSystem::current();
    // Without an event system there is nothing to probe with; the faults found from rectangles
    // alone still stand.
    if (!events) return;
    // Probed on a 3 by 3 grid over its visible part. Reachable when some point hits it first;
    // a point under another canvas or another panel of controls in front (a dialog over the
    // scene) is meant to wait; two or more points under another picture make it partly covered.
    for (const Control& c : controls) {
        Rect visible = Intersect(c.rect, screen);
        if (visible.width <= 0 || visible.height <= 0) continue;
        // A point that hits nothing is counted in none of the three, so their sum can be below
        // nine. If that happens at every point, the cover stays empty and the message says the
        // pointer does not hit the control.
        int reached = 0, waiting = 0, covered = 0;
        std::string cover;
        for (int k = 0; k < 9; ++k) {
            engine::PointerEventData data(events);
            data.position = {visible.xMin() + visible.width * float(1 + 2 * (k % 3)) / 6.0f,
                             visible.yMin() + visible.height * float(1 + 2 * (k / 3)) / 6.0f};
            std::vector<engine::RaycastResult> hits;
            events->RaycastAll(data, hits);
            engine::GameObject* first = hits.empty() ? nullptr : hits.front().gameObject.get();
            if (!first) continue;
            engine::Canvas* firstCanvas = first->GetComponentInParent<engine::Canvas>();
            engine::GameObject* self = c.selectable->gameObject();
            if (ControlOf(first) == c.selectable) ++reached;
            else if (!firstCanvas || firstCanvas->rootCanvas() != c.root) ++waiting;
            // Under a panel of other controls (a menu over the screen): waiting as well.
            else if (!IsAncestor(first, self) && HoldsControls(BranchOf(first, self))) ++waiting;
            else {
                // Also reached when the hit is an ancestor of the control: the control let the
                // pointer through to what holds it, and the message says so. Only the first such
                // object is named.
                ++covered;
                if (cover.empty()) cover = (IsAncestor(first, self) ? "nothing; the pointer goes through to " : "") + PathOf(first);
            }
        }
        // Seven points reached and two covered is reported as covered; eight and one is accepted.
        // None reached and nine covered is unreachable, but a single waiting point prevents that
        // verdict, since the control may be free again once the panel in front closes.
        if (reached == 0 && waiting == 0)
            out.push_back({Check::Unreachable, c.path, cover.empty() ? "the pointer does not hit it" : "hit is " + cover});
        else if (covered >= 2)
            out.push_back({Check::Covered, c.path, std::to_string(covered) + " of 9 points under " + cover});
    }
}

}  // namespace

// There is no default case, so compilers that check switches can warn when a new value has no name
// here. Without one it would print as "?".
const char* CheckName(Check check) {
    switch (check) {
        case Check::TextOverflow: return "text-overflow";
        case Check::TextCutOff: return "text-cut-off";
        case Check::TextTooSmall: return "text-too-small";
        case Check::MissingGlyphs: return "missing-glyphs";
        case Check::UndefinedKey: return "undefined-key";
        case Check::MissingAsset: return "missing-asset";
        case Check::BlankPicture: return "blank-picture";
        case Check::OffScreen: return "off-screen";
        case Check::ControlCutOff: return "control-cut-off";
        case Check::Covered: return "covered";
        case Check::Overlap: return "overlap";
        case Check::Unreachable: return "unreachable";
        case Check::ClickIgnored: return "click-ignored";
        case Check::EmptyTitle: return "empty-title";
    }
    return "?";
}

// Built from the object upwards, each parent's name put in front. Null gives an empty path, and
// siblings of the same name give the same one.
std::string PathOf(const engine::GameObject* go) {
    std::string path;
    for (const engine::GameObject* o = go; o; o = o->parent()) path = o->name() + (path.empty() ? "" : "/" + path);
    return path;
}

std::vector<Fault> AuditScreen(const AuditSettings& settings) {
    std::vector<Fault> out;
    std::vector<engine::Canvas*> seen;
    for (engine::Canvas* canvas : engine::Canvas::All()) {
        if (!canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
        // The search below a root canvas can reach objects that belong to a different root canvas.
        // Comparing the roots assigns each text to one canvas only, so it is not reported twice.
        // The image loop does the same.
        for (engine::TextUGUI* text : canvas->gameObject()->GetComponentsInChildren<engine::TextUGUI>())
            if (text->isActiveAndEnabled() && text->canvas() && text->canvas()->rootCanvas() == canvas)
                AuditText(text, settings, out);
        for (engine::Image* image : canvas->gameObject()->GetComponentsInChildren<engine::Image>())
            if (image->isActiveAndEnabled() && image->canvas() && image->canvas()->rootCanvas() == canvas) {
                AuditImage(image, settings, out);
                AuditTitleBand(image, out);
            }
    }
    // Stays outside the loop because it goes through all selectables itself; once per canvas would
    // repeat each of its faults.
    AuditControls(settings, out);
    return out;
}

// The signs are matched as exact, case-sensitive parts of a line, so they have to follow the
// wording of the log messages. A line matching several signs gives one fault, while a repeated
// line gives one each time. The object is left empty because a log line names no scene path.
std::vector<Fault> AuditLog(const std::vector<std::string>& lines) {
    static const char* const kSigns[] = {"Resource not found", "could not be loaded", "Template not found",
                                         "no .atlas.json", "[undefined (id:", "has no sprite"};
    std::vector<Fault> out;
    for (const std::string& line : lines)
        for (const char* sign : kSigns)
            if (line.find(sign) != std::string::npos) {
                out.push_back({Check::MissingAsset, "", line});
                break;
            }
    return out;
}

}  // namespace tovrik::tour
