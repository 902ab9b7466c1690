/*
 * Draws the fingering of a flute note on two figures: a recorder diagram with eight holes, and a
 * player whose finger pictures change. A note index and the recorder type select a row from
 * Flute::GetFingerPositions, and the entries of that row pick the sprites, so the type has to be
 * set before the note. Hole 0 is the bottom hole and hole 7 the thumb in both figures, and a
 * negative index clears them. The templates build the object trees; the player figure also needs
 * Init before its first note.
 */
#include "gameplay/tutorial/RecorderFigures.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/Shortcuts.h"
#include "framework/localization/Language.h"
#include "music/notes/Flute.h"

namespace tovrik {

namespace {
using engine::GameObject;
using engine::Image;
using engine::Vector2;
using engine::Vector3;

std::shared_ptr<engine::Sprite> RecorderSprite(const std::string& name) {
    return engine::Resources::Load<engine::Sprite>("Textures/Recorders/" + name);
}

// The word becomes the second half of a finger sprite's key, as in "L5 Half Closed", so it must
// match the state words in TutorialFingersSprites::AllNames. A value that is neither closed nor
// half closed counts as open.
const char* StateWord(int state) {
    switch (state) {
        case HoleState::Closed: return "Closed";
        case HoleState::HalfClosed: return "Half Closed";
        default: return "Open";
    }
}

// Used to build a picture path, so it stays in English whatever the language; the label shown to
// the player comes from ToLocalizedName.
const char* TypeName(RecorderType type) { return type == RecorderType::Baroque ? "Baroque" : "German"; }

GameObject* UIObject(const std::string& name, engine::Transform* parent, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::CreateUI(name, parent);
    // The cast is unchecked and relies on CreateUI giving the object a RectTransform.
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->setAnchoredPosition(position);
    rt->setSizeDelta(size);
    return go;
}

Image* ImageObject(const std::string& name, engine::Transform* parent, Vector2 position, Vector2 size,
                   std::shared_ptr<engine::Sprite> sprite = nullptr) {
    auto* image = UIObject(name, parent, position, size)->AddComponent<Image>();
    image->setSprite(std::move(sprite));
    // These pictures are decoration and must not catch pointer input meant for controls around
    // them.
    image->raycastTarget = false;
    return image;
}

// A column of 8 holes, thumb first (top) to bottom hole (last child).
HoleStatesController* MakeHoleColumn(engine::Transform* parent, Vector2 position) {
    GameObject* column = UIObject("Hole States", parent, position, {40, 320});
    auto* holes = column->AddComponent<HoleStatesController>();
    holes->HoleOpenSprite = RecorderSprite("Hole Open");
    holes->HoleClosedSprite = RecorderSprite("Hole Closed");
    holes->HoleHalfClosedSprite = RecorderSprite("Hole Half Closed");
    holes->HoleHalfClosedBaroqueSprite = RecorderSprite("Hole Half Closed Baroque");
    // The column is its own hole parent, so it may contain nothing but hole images: HoleImage
    // works out a hole from the child count, and one extra child would shift them all.
    holes->HoleStatesParent.Reset(column->transform());
    // Children run from top to bottom while hole numbers run from bottom to top. Child 0 is "Hole
    // 7" at y = 140, and child 7 is "Hole 0" at y = 140 - 280 = -140.
    for (int child = 0; child < 8; ++child)
        ImageObject("Hole " + std::to_string(7 - child), column->transform(),
                    {0, 140.0f - 40.0f * static_cast<float>(child)}, {34, 34}, holes->HoleOpenSprite);
    return holes;
}

const engine::Color kInk{0.227f, 0.141f, 0.094f, 1};

// Returns the text, not the frame. Callers reach the frame as the text's parent and move, scale or
// hide that, which keeps the background together with the words.
engine::TextUGUI* LabelWithFrame(engine::Transform* parent, Vector2 position) {
    GameObject* frame = UIObject("Recorder Type Frame", parent, position, {320, 64});
    ImageObject("Background", frame->transform(), {0, 0}, {320, 64},
                engine::Resources::Load<engine::Sprite>("Textures/Menus/Panel"));
    auto* text = UIObject("Recorder Type Text", frame->transform(), {0, 0}, {300, 54})->AddComponent<engine::TextUGUI>();
    text->setFontSize(30);
    text->setColor(kInk);
    text->setAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
    // Long names in some languages shrink to fit the frame.
    text->settings().autoSize = true;
    text->settings().fontSizeMin = 18;
    text->settings().fontSizeMax = 30;
    // The auto-size values were written straight into settings() and not through a setter, so the
    // text has to be marked for rebuilding by hand.
    text->SetDirty();
    text->raycastTarget = false;
    return text;
}
}  // namespace

// ---- TutorialFingersSprites ----

void TutorialFingersSprites::Init() {
    // Clearing first lets Init run again after Fingers has changed without keeping old entries. If
    // a name occurs twice in Fingers, the later sprite wins.
    FingerSpritesDictionary.clear();
    for (const auto& [name, sprite] : Fingers) FingerSpritesDictionary[name] = sprite;
}

const std::shared_ptr<engine::Sprite>& TutorialFingersSprites::Get(const std::string& name) const {
    // at() throws std::out_of_range for an unknown name, and for every name until Init has filled
    // the dictionary.
    return FingerSpritesDictionary.at(name);
}

// Each name is both the dictionary key and the file name under ResourceFolder. L4 is added by hand
// with two states only, because it covers no hole and so is never half closed.
std::vector<std::string> TutorialFingersSprites::AllNames() {
    std::vector<std::string> names;
    for (const char* finger : ZovevaWithRecorder::FingerNamesInHoleOrder)
        for (const char* state : {"Open", "Closed", "Half Closed"}) names.push_back(std::string(finger) + " " + state);
    names.emplace_back("L4 Open");
    names.emplace_back("L4 Closed");
    return names;
}

// Fills the Fingers list only. Get reads the dictionary, so Init has to follow before sprites can
// be looked up.
void TutorialFingersSprites::LoadFromResources() {
    Fingers.clear();
    for (const std::string& name : AllNames())
        Fingers.emplace_back(name, engine::Resources::Load<engine::Sprite>(ResourceFolder + name));
}

// ---- HoleStatesController ----

const std::shared_ptr<engine::Sprite>& HoleStatesController::SpriteFor(int hole, int state) const {
    switch (state) {
        case HoleState::Closed: return HoleClosedSprite;
        case HoleState::HalfClosed:
            // The two bottom holes are double holes on a Baroque recorder: half of the pair.
            return (hole <= 1 && recorderType_ == RecorderType::Baroque) ? HoleHalfClosedBaroqueSprite
                                                                           : HoleHalfClosedSprite;
        default: return HoleOpenSprite;
    }
}

engine::Image* HoleStatesController::HoleImage(int hole) const {
    engine::Transform* parent = HoleStatesParent.get();
    if (!parent) return nullptr;
    // Turns a hole number into a child index by counting from the end. With 8 children, hole 0 is
    // child 7 and hole 7 is child 0; hole 8 would give -1 and is answered with null by the range
    // check.
    const int child = parent->childCount() - 1 - hole;
    if (child < 0 || child >= parent->childCount()) return nullptr;
    return parent->GetChild(child)->gameObject()->GetComponent<Image>();
}

void HoleStatesController::SetFluteNoteIndex(int fluteNoteIndex) {
    // Stored before the sign check, so a negative index is remembered too and means that no note
    // is shown.
    fluteNoteIndex_ = fluteNoteIndex;
    if (fluteNoteIndex < 0) {
        ClearFluteNoteIndex();
        return;
    }
    // The row is indexed by hole, bottom first, and depends on the recorder type held at this
    // moment. Holes without an image are skipped.
    const FingerPositions& row = Flute::GetFingerPositions(recorderType_, fluteNoteIndex);
    for (int hole = 0; hole < static_cast<int>(row.size()); ++hole)
        if (Image* image = HoleImage(hole)) image->setSprite(SpriteFor(hole, row[hole]));
}

void HoleStatesController::ClearFluteNoteIndex() {
    engine::Transform* parent = HoleStatesParent.get();
    if (!parent) return;
    // Goes through the children directly, as each one gets the same sprite and their order doesn't
    // matter here.
    for (int i = 0; i < parent->childCount(); ++i)
        if (Image* image = parent->GetChild(i)->gameObject()->GetComponent<Image>()) image->setSprite(HoleOpenSprite);
}

// ---- HoleStatesRecorder ----

void HoleStatesRecorder::Awake() {
    if (halfHoleWarningText) halfHoleWarningText->setText(Language::Get("tovrik/finger-tutorial/half-hole"));
    // The callback captures this, so it must be removed before the component goes away; OnDestroy
    // does that with the stored id.
    languageId_ = Language::OnLanguageChanged().Add([this] { OnLanguageChanged(); });
    subscribed_ = true;
}

void HoleStatesRecorder::OnDestroy() {
    // The flag covers a component destroyed before Awake ran, when languageId_ holds no
    // subscription to remove.
    if (subscribed_) Language::OnLanguageChanged().Remove(languageId_);
    subscribed_ = false;
    // The warning may still be scaling. Killing the tween keeps it from touching a transform that
    // is being destroyed.
    if (halfHoleWarningParent) engine::DOKill(halfHoleWarningParent->transform());
}

void HoleStatesRecorder::OnLanguageChanged() {
    if (recorderTypeText) recorderTypeText->setText(RecorderTypeExtensions::ToLocalizedName(RecorderType()));
    if (halfHoleWarningText) halfHoleWarningText->setText(Language::Get("tovrik/finger-tutorial/half-hole"));
}

// The type is kept in the hole column alone, so diagram and column can't disagree. Without a
// column the answer is German.
RecorderType HoleStatesRecorder::RecorderType() const {
    return holeStates ? holeStates->RecorderType() : tovrik::RecorderType::German;
}

void HoleStatesRecorder::SetRecorderType(tovrik::RecorderType type) {
    if (holeStates) holeStates->SetRecorderType(type);
    // Uses the argument and not RecorderType(), so the label is right even when there is no column
    // to store the type.
    if (recorderTypeText) recorderTypeText->setText(RecorderTypeExtensions::ToLocalizedName(type));
}

void HoleStatesRecorder::SetActiveRecorderTypeText(bool active) {
    // Switches the frame, the text's parent, so that the background disappears along with the
    // words.
    if (recorderTypeText && recorderTypeText->transform()->parent())
        recorderTypeText->transform()->parent()->gameObject()->SetActive(active);
}

// Separate from the scaling in SetFluteNoteIndex: while the warning is inactive, a half-closed
// note changes its scale but doesn't make it visible.
void HoleStatesRecorder::SetActiveHalfHoleWarning(bool active) {
    if (halfHoleWarningParent) halfHoleWarningParent->SetActive(active);
}

// Null means the note needs no warning. Otherwise the lowest half-closed hole decides: on a
// Baroque recorder hole 0 or 1 gives the Baroque icon, while a note with only the thumb hole (7)
// half closed gives the German one.
std::shared_ptr<engine::Sprite> HoleStatesRecorder::FindWarningIcon(int fluteNoteIndex) const {
    if (fluteNoteIndex < 0) return nullptr;
    const FingerPositions& row = Flute::GetFingerPositions(RecorderType(), fluteNoteIndex);
    for (int hole = 0; hole < static_cast<int>(row.size()); ++hole) {
        if (row[hole] != HoleState::HalfClosed) continue;
        return (hole <= 1 && RecorderType() == tovrik::RecorderType::Baroque) ? WarningIconBaroque : WarningIconGerman;
    }
    return nullptr;
}

void HoleStatesRecorder::SetFluteNoteIndex(int fluteNoteIndex) {
    if (holeStates) holeStates->SetFluteNoteIndex(fluteNoteIndex);
    auto icon = FindWarningIcon(fluteNoteIndex);
    // Without a new icon the old sprite stays, so the warning shrinks away with its picture
    // intact. A negative index takes this path too, as FindWarningIcon returns null for it.
    if (icon && halfHoleWarningIcon) halfHoleWarningIcon->setSprite(icon);
    if (halfHoleWarningParent) engine::DOScale(halfHoleWarningParent->transform(), icon ? 1.0f : 0.0f, WarningScaleDuration);
}

// Opens the holes and leaves the warning's scale alone. To shrink the warning as well, pass a
// negative index to SetFluteNoteIndex.
void HoleStatesRecorder::ClearFluteNoteIndex() {
    if (holeStates) holeStates->ClearFluteNoteIndex();
}

void HoleStatesRecorder::ChangeRecorderTypeText(Vector3 localPosition, Vector3 localScale) {
    if (!recorderTypeText) return;
    engine::Transform* frame = recorderTypeText->transform()->parent();
    if (!frame) return;
    frame->setLocalPosition(localPosition);
    frame->setLocalScale(localScale);
}

void HoleStatesRecorder::RegisterTemplate() {
    // Only the builder is registered here. The object tree is made when the template is used,
    // under the parent passed in then.
    engine::Templates::Register(TemplatePath, [](engine::Transform* parent) {
        GameObject* root = UIObject("Hole States Recorder", parent, {0, 0}, {200, 460});
        ImageObject("Recorder", root->transform(), {0, 0}, {80, 440}, RecorderSprite("Recorder German"));
        HoleStatesController* holes = MakeHoleColumn(root->transform(), {0, 0});
        // Beside the recorder's head: above it the tag would run into the paper's rim.
        engine::TextUGUI* label = LabelWithFrame(root->transform(), {205, 175});
        GameObject* warning = UIObject("Half Hole Warning", root->transform(), {0, -260}, {260, 60});
        Image* icon = ImageObject("Warning Icon", warning->transform(), {-100, 0}, {50, 50}, RecorderSprite("Warning German"));
        auto* text = UIObject("Warning Text", warning->transform(), {30, 0}, {200, 60})->AddComponent<engine::TextUGUI>();
        text->setFontSize(20);
        text->setColor(kInk);
        text->raycastTarget = false;
        // The warning is active but has no size, so SetFluteNoteIndex can make it appear by
        // scaling it to 1 without switching the object on.
        warning->transform()->setLocalScale(Vector3::zero());
        auto* diagram = root->AddComponent<HoleStatesRecorder>();
        diagram->WarningIconGerman = RecorderSprite("Warning German");
        diagram->WarningIconBaroque = RecorderSprite("Warning Baroque");
        diagram->holeStates.Reset(holes);
        diagram->recorderTypeText.Reset(label);
        diagram->halfHoleWarningParent.Reset(warning);
        diagram->halfHoleWarningText.Reset(text);
        diagram->halfHoleWarningIcon.Reset(icon);
        return root;
    });
}

// ---- ZovevaWithRecorder ----

engine::Transform* ZovevaWithRecorder::LabelFrame() const {
    return recorderTypeText ? recorderTypeText->transform()->parent() : nullptr;
}

// Only the two bottom holes and the thumb have a warning picture. The other holes give null, which
// callers have to test for.
engine::Image* ZovevaWithRecorder::WarningIconOf(int hole) const {
    switch (hole) {
        case 0: return halfHoleIndicator_R4.get();
        case 1: return halfHoleIndicator_R3.get();
        case 7: return halfHoleIndicator_L5.get();
        default: return nullptr;
    }
}

// Must run before a note is set, because it fills the sprite dictionary, the finger array and the
// finger names. It can be repeated: the old sequence is killed and the language subscription is
// made once.
void ZovevaWithRecorder::Init() {
    if (fingerSprites) fingerSprites->Init();
    // Index equals hole number, so this order has to match FingerNamesInHoleOrder: R4 at 0, L5 at
    // 7. L4 is left out because it has no hole and is drawn separately.
    fingers = {fingerR4, fingerR3, fingerR2, fingerR1, fingerL3, fingerL2, fingerL1, fingerL5};
    for (size_t i = 0; i < fingerNames.size(); ++i) fingerNames[i] = FingerNamesInHoleOrder[i];
    recorderTextSequence.Kill();
    if (engine::Transform* frame = LabelFrame()) {
        // Grows the label to 1.2, holds it and shrinks it to nothing, 0.25 + 1 + 0.25 = 1.5 in
        // all. It is built paused so that nothing plays yet, and without auto-kill so that
        // SetRecorderType can restart it each time.
        recorderTextSequence = engine::DOTween::Sequence();
        recorderTextSequence.Append(engine::DOScale(frame, Vector3{1.2f, 1.2f, 1}, 0.25f).SetEase(engine::Ease::OutBack, 2))
            .AppendInterval(1.0f)
            .Append(engine::DOScale(frame, Vector3{0, 0, 1}, 0.25f))
            .SetAutoKill(false)
            .Pause();
    }
    if (!subscribed_) {
        languageId_ = Language::OnLanguageChanged().Add([this] {
            if (recorderTypeText) recorderTypeText->setText(RecorderTypeExtensions::ToLocalizedName(recorderType_));
        });
        subscribed_ = true;
    }
}

void ZovevaWithRecorder::OnDestroy() {
    if (subscribed_) Language::OnLanguageChanged().Remove(languageId_);
    subscribed_ = false;
    // The sequence isn't killed by finishing, so it has to be ended here along with its hold on
    // the frame.
    recorderTextSequence.Kill();
}

// The finger pictures aren't redrawn here. They take on the new type at the next
// SetFluteNoteIndex, which looks up the row again.
void ZovevaWithRecorder::SetRecorderType(tovrik::RecorderType type, bool animateText) {
    recorderType_ = type;
    // The figure's own column shows the figure's fingering system.
    if (holeStatesController) holeStatesController->SetRecorderType(type);
    if (recorder) recorder->setSprite(engine::Resources::Load<engine::Sprite>(std::string(RecorderPicturePrefix) + TypeName(type)));
    if (recorderTypeText) recorderTypeText->setText(RecorderTypeExtensions::ToLocalizedName(type));
    if (animateText) recorderTextSequence.Restart(true);
}

// A hidden column is passed over by SetFluteNoteIndex and ClearFluteNoteIndex, so set the note
// again after showing it.
void ZovevaWithRecorder::SetActive_HoleStates(bool active) {
    if (holeStatesController) holeStatesController->gameObject()->SetActive(active);
}

void ZovevaWithRecorder::ChangeRecorderTypeText(Vector3 localPosition, Vector3 localScale) {
    // Finishing the sequence first matters: it ends at scale 0, and if it were still running it
    // would overwrite the scale set below.
    recorderTextSequence.Complete();
    if (engine::Transform* frame = LabelFrame()) {
        frame->setLocalPosition(localPosition);
        frame->setLocalScale(localScale);
    }
}

void ZovevaWithRecorder::SetFinger(int hole, const std::string& pictureName) {
    // The hole must be 0 to 7, as the index isn't checked. A missing image or sprite set is
    // ignored, but a picture name that isn't in the dictionary makes Get throw.
    Image* image = fingers[static_cast<size_t>(hole)].get();
    if (!image || !fingerSprites) return;
    image->setSprite(fingerSprites->Get(pictureName));
}

void ZovevaWithRecorder::SetFluteNoteIndex(int fluteNoteIndex) {
    fluteNoteIndex_ = fluteNoteIndex;
    if (fluteNoteIndex < 0) {
        ClearFluteNoteIndex();
        return;
    }
    const FingerPositions& row = Flute::GetFingerPositions(recorderType_, fluteNoteIndex);
    for (int hole = 0; hole < 8; ++hole) {
        const int state = row[static_cast<size_t>(hole)];
        if (Image* icon = WarningIconOf(hole)) {
            // Set on each call, not only when needed, so a warning from the previous note goes
            // away. If hole 0 is half closed on a Baroque recorder, the R4 icon appears with the
            // Baroque picture; with the hole closed it is hidden.
            icon->gameObject()->SetActive(state == HoleState::HalfClosed);
            // The thumb always wears the German picture; the bottom pairs follow the type.
            const bool baroquePicture = hole != 7 && recorderType_ == tovrik::RecorderType::Baroque;
            icon->setSprite(baroquePicture ? warningIconBaroque : warningIconGerman);
        }
        SetFinger(hole, fingerNames[static_cast<size_t>(hole)] + " " + StateWord(state));
    }
    // L4 has no hole of its own and follows hole 4, which belongs to L3. An open hole 4 gives "L4
    // Open"; closed and half closed both give "L4 Closed".
    if (fingerL4 && fingerSprites) fingerL4->setSprite(fingerSprites->Get(row[4] == HoleState::Open ? "L4 Open" : "L4 Closed"));
    if (holeStatesController && holeStatesController->isActiveAndEnabled())
        holeStatesController->SetFluteNoteIndex(fluteNoteIndex);
}

void ZovevaWithRecorder::ClearFluteNoteIndex() {
    // Warning icons are hidden along with opening the fingers, since a half-hole mark would make
    // no sense without a note.
    for (int hole = 0; hole < 8; ++hole) {
        if (Image* icon = WarningIconOf(hole)) icon->gameObject()->SetActive(false);
        SetFinger(hole, fingerNames[static_cast<size_t>(hole)] + " Open");
    }
    if (fingerL4 && fingerSprites) fingerL4->setSprite(fingerSprites->Get("L4 Closed"));
    if (holeStatesController && holeStatesController->isActiveAndEnabled()) holeStatesController->ClearFluteNoteIndex();
}

void ZovevaWithRecorder::RegisterTemplate() {
    engine::Templates::Register(TemplatePath, [](engine::Transform* parent) {
        GameObject* root = UIObject("Zoveva With Recorder", parent, {0, 0}, {420, 560});
        ImageObject("Zoveva", root->transform(), {0, 0}, {420, 560},
                    engine::Resources::Load<engine::Sprite>("Textures/Zoveva/Zoveva With Recorder"));
        auto* sprites = root->AddComponent<TutorialFingersSprites>();
        // Only loads the sprite list. Whoever creates the figure still has to call Init to make
        // the sprites available by name.
        sprites->LoadFromResources();
        // Over the recorder the picture draws in her hands (its holes at the heights below).
        Image* recorderImage = ImageObject("Recorder", root->transform(), {0, -124}, {52, 291}, RecorderSprite("Recorder German"));
        auto* figure = root->AddComponent<ZovevaWithRecorder>();
        figure->fingerSprites.Reset(sprites);
        figure->warningIconGerman = RecorderSprite("Warning German");
        figure->warningIconBaroque = RecorderSprite("Warning Baroque");
        figure->recorder.Reset(recorderImage);
        // Each fingertip lies on its hole: the left hand (upper holes) reaches in from her left
        // (the right of the picture), the right hand from the other side; the thumb sits above
        // the top hole, the left little finger rests beside the recorder.
        struct FingerPlace {
            const char* name;
            // A pointer to a member, so one loop can create each finger image and store it in the
            // matching field of the figure.
            engine::Ref<Image> ZovevaWithRecorder::*field;
            float x, y, turn, size;
        };
        constexpr float kTip = 10;  // from a finger picture's centre to its fingertip, at size 1
        // The x values move a picture's centre aside so that its tip meets the recorder's middle
        // line at x = 0: 10 units at size 1, but 10 * 0.8 = 8 for the smaller L5. L4 is pushed out
        // by 30 more and so stays off the holes.
        const FingerPlace places[] = {
            {"L5", &ZovevaWithRecorder::fingerL5, -kTip * 0.8f, -52, 90, 0.8f},
            {"L1", &ZovevaWithRecorder::fingerL1, kTip, -75, -90, 1},
            {"L2", &ZovevaWithRecorder::fingerL2, kTip, -98, -90, 1},
            {"L3", &ZovevaWithRecorder::fingerL3, kTip, -120, -90, 1},
            {"L4", &ZovevaWithRecorder::fingerL4, kTip + 30, -149, -90, 0.8f},
            {"R1", &ZovevaWithRecorder::fingerR1, -kTip, -149, 90, 1},
            {"R2", &ZovevaWithRecorder::fingerR2, -kTip, -172, 90, 1},
            {"R3", &ZovevaWithRecorder::fingerR3, -kTip, -194, 90, 1},
            {"R4", &ZovevaWithRecorder::fingerR4, -kTip, -217, 90, 1},
        };
        for (const FingerPlace& p : places) {
            // The sprite is loaded by path because the dictionary is still empty while the
            // template is being built.
            const std::string open = std::string(p.name) + " Open";
            Image* finger = ImageObject(std::string("Finger ") + p.name, root->transform(), {p.x, p.y},
                                        {30 * p.size, 45 * p.size},
                                        engine::Resources::Load<engine::Sprite>(TutorialFingersSprites::ResourceFolder + open));
            finger->transform()->setLocalRotation(engine::Quaternion::Euler(0, 0, p.turn));
            finger->raycastTarget = false;
            (figure->*(p.field)).Reset(finger);
        }
        // Each icon is placed at the height of its finger, for example -52 for L5, and starts
        // hidden until SetFluteNoteIndex finds that hole half closed. The three made below are the
        // ones WarningIconOf can return.
        auto warning = [&](const char* name, float y) {
            Image* icon = ImageObject(std::string("Half Hole ") + name, root->transform(), {70, y}, {32, 32},
                                      RecorderSprite("Warning German"));
            icon->gameObject()->SetActive(false);
            return icon;
        };
        figure->halfHoleIndicator_L5.Reset(warning("L5", -52));
        figure->halfHoleIndicator_R3.Reset(warning("R3", -194));
        figure->halfHoleIndicator_R4.Reset(warning("R4", -217));
        figure->holeStatesController.Reset(MakeHoleColumn(root->transform(), {-170, 0}));
        figure->recorderTypeText.Reset(LabelWithFrame(root->transform(), {0, 300}));
        // The label starts with no width or height, so it is invisible until the sequence built in
        // Init grows it.
        figure->recorderTypeText->transform()->parent()->setLocalScale(Vector3{0, 0, 1});
        return root;
    });
}

}  // namespace tovrik
