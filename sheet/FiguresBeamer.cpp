/*
 * Draws beams, hooks and tuplet numbers onto figures that are already placed, since heights and
 * widths are read from their transforms. One walk over the measure gathers beam marks into pending
 * beams, along with the group's highest and lowest notes. Once no beam is open, the group is
 * drawn: stems turn to the first figure's side, the beam is placed from the extreme note, and the
 * other stems are stretched to reach it. A tuplet is drawn as soon as its starting figure is met.
 */
#include "sheet/FiguresBeamer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "sheet/SheetInstantiator.h"
#include "sheet/SheetTemplates.h"

namespace tovrik {

namespace {
using engine::Transform;
using engine::Vector3;

SheetRenderer* RendererOf(const engine::Ref<Transform>& t) {
    return t ? t->gameObject()->GetComponent<SheetRenderer>() : nullptr;
}

// A beam waiting for its group to close. Both indices are inclusive, and a hook has the same one
// twice. The offset is in figure scale units from the reference note: at a scale of 16, an offset
// of 3 means 48 units.
struct PendingBeam {
    int first = 0, last = 0;
    float yOffset = 0;
    bool isHook = false, forward = false;
};

// A missing stem counts as not down, so such figures are beamed above.
bool StemDown(const LastingEventObject* f) { return f->XmlEvent && f->XmlEvent->Stem && *f->XmlEvent->Stem == "down"; }
std::string StemText(const LastingEventObject* f) {
    return f->XmlEvent && f->XmlEvent->Stem ? *f->XmlEvent->Stem : std::string();
}
bool IsNote(const LastingEventObject* f) { return f && f->XmlEvent && !f->XmlEvent->IsRest; }

// Brings the stem ends of a beam's notes to the height where the stem of ref ends. DrawBeam must
// have turned the stems to one side first. A second run for the group's next beam with the same
// ref changes nothing, since the ends already agree and d becomes 0.
void FitStems(const std::vector<engine::Ref<LastingEventObject>>& objs, const PendingBeam& b, NoteEventObject* ref) {
    const float h0 = ref->transform()->localPosition().y;
    const float t0 = ref->TailTransform ? ref->TailTransform->localScale().y : 0;
    const float p = FiguresBeamer::tailTopInPercentage;
    for (int k = b.first; k <= b.last; ++k) {
        auto* note = dynamic_cast<NoteEventObject*>(objs[static_cast<size_t>(k)].get());
        if (!note || !IsNote(note)) break;
        note->DisableTailTop();
        if (note == ref || !note->TailTransform) continue;
        Transform* tail = note->TailTransform.get();
        const float kScale = note->transform()->localScale().y;
        if (kScale == 0) continue;
        const float h = note->transform()->localPosition().y;
        const float t = tail->localScale().y;
        // Solves h + kScale * (t + d) * p = h0 + kScale * t0 * p for d, the growth in the note's
        // own units. With equal tails, a scale of 16 and a ref 8 units higher, d is 8 / 16 /
        // 0.665, about 0.75.
        const float d = ((h0 + kScale * t0 * p) - (h + kScale * t * p)) / kScale / p;
        Vector3 s = tail->localScale();
        tail->setLocalScale({s.x, s.y + d, s.z});
        // Scaling grows the tail both ways from its centre, so the centre moves by half the growth
        // to hold the other end still.
        Vector3 pos = tail->localPosition();
        tail->setLocalPosition({pos.x, pos.y + d / 2, pos.z});
    }
}

void DrawBeam(const std::vector<engine::Ref<LastingEventObject>>& objs, const PendingBeam& b, NoteEventObject* top,
              NoteEventObject* bottom, const FiguresGeneralConfig& config) {
    LastingEventObject* first = objs[static_cast<size_t>(b.first)].get();
    LastingEventObject* last = objs[static_cast<size_t>(b.last)].get();
    if (!first || !last || !top || !bottom) return;
    auto* go = engine::Templates::Instantiate(SheetTemplates::Beam, nullptr);
    auto* beam = go->GetComponent<BeamObject>();
    const bool below = StemDown(first);
    const std::string stem = StemText(first);

    // The first figure decides the stem side for the whole beam. A hook covers a single figure, so
    // the loop does nothing for it.
    for (int k = b.first + 1; k <= b.last; ++k) {
        auto* note = dynamic_cast<NoteEventObject*>(objs[static_cast<size_t>(k)].get());
        if (!note || !IsNote(note) || StemText(note) == stem) continue;
        note->InvertFigure();
        // Later beams of the group then see this stem on the side it now has.
        if (stem.empty()) note->XmlEvent->Stem.reset();
        else note->XmlEvent->Stem = stem;
    }

    const Vector3 s = first->transform()->lossyScale();
    const Vector3 p1 = first->transform()->position();
    const Vector3 p2 = last->transform()->position();
    const float w = b.isHook ? 1.5f * s.x : std::fabs(p2.x - p1.x) + 0.33f * s.x;
    // Signed extent from the first figure's stem; half of it leads to the beam's centre, so a
    // negative value puts a backward hook to the left. At a scale of 16 a hook is 24 wide: forward
    // with the stem up gives 20.4, backward -12.
    float c = w;
    if (b.isHook && b.forward) c = below ? 0.5f * w : 0.85f * w;
    else if (b.isHook || b.first == b.last) c = below ? -0.85f * w : -0.5f * w;
    // The lowest note sets the height of a beam below, the highest that of a beam above, so no
    // other note of the group lies nearer to it.
    NoteEventObject* ref = below ? bottom : top;
    const Vector3 rp = ref->transform()->position();
    const float x = p1.x + c / 2 + (below ? -FiguresBeamer::positionAdd.x * 1.5f * s.x : FiguresBeamer::positionAdd.x * s.x);
    const float y = below ? rp.y - s.y * b.yOffset : rp.y + s.y * b.yOffset;
    go->transform()->setPosition({x, y, p1.z});

    if (Transform* body = beam->BodyTransform.get()) {
        const float hy = s.y * body->localScale().y;
        body->setLocalScale({w, hy, 1});
        const float bx = body->position().x;
        auto placeEnd = [&](Transform* end, float sign) {
            if (!end) return;
            Vector3 es = end->localScale();
            const float aspect = es.y != 0 ? es.x / es.y : 1;
            const float ey = hy / 8;
            end->setLocalScale({ey * aspect, ey, es.z});
            Vector3 ep = end->position();
            end->setPosition({bx + sign * (w / 2 + ey * aspect / 4), ep.y, ep.z});
        };
        placeEnd(beam->LeftTransform.get(), -1);
        placeEnd(beam->RightTransform.get(), 1);
    }

    FitStems(objs, b, ref);
    if (config.BeamSkinner) config.BeamSkinner->LoadBeam(beam->BodyRenderer(), beam->LeftRenderer(), beam->RightRenderer());
    // The beam hangs under the top note even when the bottom one set its height. It is attached
    // last, after its world position and size are settled.
    auto* holder = engine::GameObject::Create("Beam", top->transform());
    Vector3 hp = holder->transform()->localPosition();
    holder->transform()->setLocalPosition({hp.x, hp.y, 0});
    go->transform()->SetParent(holder->transform(), true);
}

// The first figure's notations must hold a tuplet, which CreateBeams checks before the call. Local
// positions of the figures are reused for the tuplet object, so they must share config.Parent as
// their parent.
void DrawTuplet(const std::vector<engine::Ref<LastingEventObject>>& objs, int firstIndex, int lastIndex, int number,
                const FiguresGeneralConfig& config) {
    LastingEventObject* first = objs[static_cast<size_t>(firstIndex)].get();
    LastingEventObject* last = objs[static_cast<size_t>(lastIndex)].get();
    if (!first || !last) return;
    const auto& tuplet = *first->XmlEvent->Notations->Tuplet;
    auto* go = engine::GameObject::Create("Tuplet", config.Parent.get());
    const Vector3 fs = first->transform()->localScale();
    const float a = fs.x, b = fs.y;
    go->transform()->setLocalScale(fs);
    std::string placement = tuplet.Placement.value_or("");
    std::transform(placement.begin(), placement.end(), placement.begin(), [](unsigned char ch) { return std::tolower(ch); });
    const bool above = placement == "above";

    // Looks for the note nearest to the number: the highest when it goes above, otherwise the
    // lowest. Rests are passed over, and if there are only rests the first figure is used.
    LastingEventObject* extreme = first;
    bool found = false;
    for (int k = firstIndex; k <= lastIndex; ++k) {
        LastingEventObject* f = objs[static_cast<size_t>(k)].get();
        if (!f || !IsNote(f)) continue;
        if (!found) {
            extreme = f;
            found = true;
            continue;
        }
        const float y = f->transform()->position().y, ey = extreme->transform()->position().y;
        if (above ? y > ey : y < ey) extreme = f;
    }
    const float yy = extreme->transform()->localPosition().y + (above ? 1 : -1) * b * FiguresBeamer::numberPositionAdd.y;
    float x = (first->transform()->localPosition().x + last->transform()->localPosition().x) / 2;
    if (!tuplet.HasBracket) x += a * FiguresBeamer::numberPositionAdd.x;
    go->transform()->setLocalPosition({x, yy, first->transform()->localPosition().z});

    auto* num = engine::Templates::Instantiate(FiguresBeamer::TupletTemplate, go->transform());
    if (config.NoteSkinner) config.NoteSkinner->LoadTuplet(num->GetComponent<SheetRenderer>(), number);

    if (tuplet.HasBracket && a != 0 && b != 0) {
        // Sizes are divided by the scale that the tuplet object already carries. Figures at 0 and
        // 96 with a scale of 16 have their middle at 48, so W is 48 / 16 = 3, half the span.
        const float W = (last->transform()->localPosition().x - x) / a;
        const float H = (FiguresBeamer::positionAdd.y + FiguresBeamer::numberPositionAdd.y) / b;
        const float n = num->transform()->localScale().x;
        auto* l = BracketedLines::CreateBracket(go->transform(), {-W / 2 - n / 2, 0, 0}, W, H, a / 100, true, false);
        auto* r = BracketedLines::CreateBracket(go->transform(), {W / 2 + n / 2, 0, 0}, W, H, a / 100, false, true);
        if (!above)
            for (auto* br : {l, r}) br->transform()->setLocalScale({1, -1, 1});
    }
}
}  // namespace

SheetRenderer* BeamObject::BodyRenderer() const { return RendererOf(BodyTransform); }
SheetRenderer* BeamObject::LeftRenderer() const { return RendererOf(LeftTransform); }
SheetRenderer* BeamObject::RightRenderer() const { return RendererOf(RightTransform); }

// Pairs begin and end marks by beam number. Four sixteenths begin beams 1 and 2 at index 0 and end
// both at index 3, which queues two beams over 0 to 3 with offsets 3 and 2.
void FiguresBeamer::CreateBeams(const std::vector<engine::Ref<LastingEventObject>>& objs,
                                const FiguresGeneralConfig& config) {
    SheetTemplates::EnsureRegistered();
    std::array<std::optional<int>, 5> open{};
    int nOpen = 0;
    std::vector<PendingBeam> queue;
    NoteEventObject *top = nullptr, *bottom = nullptr;
    const int count = static_cast<int>(objs.size());
    for (int k = 0; k < count; ++k) {
        LastingEventObject* f = objs[static_cast<size_t>(k)].get();
        if (!f || !f->XmlEvent) continue;
        const auto& xml = *f->XmlEvent;
        if (xml.Beams) {
            if (auto* note = dynamic_cast<NoteEventObject*>(f); note && !xml.IsRest) {
                const float y = note->transform()->localPosition().y;
                if (!top || y > top->transform()->localPosition().y) top = note;
                if (!bottom || y < bottom->transform()->localPosition().y) bottom = note;
            }
            for (const auto& beam : *xml.Beams) {
                const int n = beam.Number;
                if (n < 0 || n >= 5 || !beam.Type) continue;
                const float yOffset = positionAdd.y - static_cast<float>(n - 1) * positionYSpacing;
                const std::string& type = *beam.Type;
                if (type == "begin") {
                    // A repeated begin moves the start but is not counted twice, or nOpen would
                    // never return to 0.
                    if (!open[static_cast<size_t>(n)]) ++nOpen;
                    open[static_cast<size_t>(n)] = k;
                } else if (type == "backward hook" || type == "forward hook") {
                    queue.push_back({k, k, yOffset, true, type == "forward hook"});
                } else if (type == "end") {
                    // An end without its begin in this measure has nothing to join.
                    if (!open[static_cast<size_t>(n)]) continue;
                    queue.push_back({*open[static_cast<size_t>(n)], k, yOffset, false, false});
                    open[static_cast<size_t>(n)].reset();
                    --nOpen;
                }
            }
            // Only now are the group's extreme notes final; drawing at the first end mark could
            // miss a higher or lower note.
            if (nOpen == 0) {
                for (const auto& b : queue) DrawBeam(objs, b, top, bottom, config);
                queue.clear();
                top = bottom = nullptr;
            }
        }
        if (xml.Notations && xml.Notations->Tuplet && xml.Notations->Tuplet->Type &&
            *xml.Notations->Tuplet->Type == "start" && xml.TimeModification && xml.TimeModification->ActualNotes > 0) {
            // A tuplet running past the measure closes at its last figure.
            const int last = std::min(count - 1, k + xml.TimeModification->ActualNotes - 1);
            DrawTuplet(objs, k, last, xml.TimeModification->ActualNotes, config);
        }
    }
}

}  // namespace tovrik
