/*
 * Checks the perspective applied to text, first on single points and then on the glyph corners of
 * a real text. The point tests call DistortVertex on a component that belongs to no object and
 * compare with worked numbers. The DistortedText tests lay the same string out separately, pass
 * each visible corner through DistortVertex and compare that with the mesh. The second group
 * therefore relies on the first for the formula itself, and tests when and to what it is applied.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/TextUGUI.h"
#include "framework/widgets/TextPerspectiveDistortion.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// 0.5 degrees seen from 220 units: 1 / tan(0.25°) / 220.
constexpr float kFlatFactor = 1.0417f;

struct VertexCase {
    const char* name;
    Vector3 textRotation;
    float aspect;
    Vector2 in, expected;
};

TEST(TextPerspective, VerticesKeepAboutTheirSizeAndFollowRotationAndAspect) {
    // The turn of 90 degrees about z carries (100, 0) to (0, 100) before scaling. An aspect of 2
    // halves x alone, so 100 becomes 50 times the factor while y keeps its full 40.
    const VertexCase cases[] = {
        {"flat x", {0, 0, 0}, 1, {100, 0}, {100 * kFlatFactor, 0}},
        {"flat y", {0, 0, 0}, 1, {0, -50}, {0, -50 * kFlatFactor}},
        {"origin", {0, 0, 0}, 1, {0, 0}, {0, 0}},
        {"quarter turn in plane", {0, 0, 90}, 1, {100, 0}, {0, 100 * kFlatFactor}},
        {"wide aspect", {0, 0, 0}, 2, {100, 40}, {50 * kFlatFactor, 40 * kFlatFactor}},
    };
    for (const VertexCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextPerspectiveDistortion d;
        d.textRotation = c.textRotation;
        d.aspect = c.aspect;
        Vector2 out = d.DistortVertex(c.in);
        // The factor is rounded to four decimals, which at 100 units can be off by up to 0.005, so
        // the tolerance has to be wider than that.
        EXPECT_NEAR(out.x, c.expected.x, 0.01f);
        EXPECT_NEAR(out.y, c.expected.y, 0.01f);
    }
}

TEST(TextPerspective, TiltedTextGrowsTowardsItsNearEdge) {
    TextPerspectiveDistortion d;
    d.textRotation = {60, 0, 0};  // the top edge comes towards the camera
    // Both points share x = 100 and mirror each other in y, so the difference between the results
    // comes from depth alone.
    Vector2 top = d.DistortVertex({100, 100}), bottom = d.DistortVertex({100, -100});
    EXPECT_GT(top.x, bottom.x);
    EXPECT_GT(bottom.x, 0);
    EXPECT_GT(top.y, 0);
    EXPECT_LT(bottom.y, 0);
    EXPECT_GT(top.y, -bottom.y);
}

TEST(TextPerspective, SettingsWithoutAProjectionLeaveVerticesAlone) {
    // The unary plus turns each lambda into a plain function pointer; without it the four would
    // have different types and could not share one braced list. Each entry removes something the
    // projection needs: the field of view, the aspect, the depth range or the distance.
    for (auto set : {+[](TextPerspectiveDistortion& d) { d.fov = 0; }, +[](TextPerspectiveDistortion& d) { d.aspect = 0; },
                     +[](TextPerspectiveDistortion& d) { d.zNear = d.zFar = 5; },
                     +[](TextPerspectiveDistortion& d) { d.translation = {0, 0, 0}; }}) {
        TextPerspectiveDistortion d;
        set(d);
        Vector2 out = d.DistortVertex({12, -7});
        EXPECT_FLOAT_EQ(out.x, 12);
        EXPECT_FLOAT_EQ(out.y, -7);
    }
}

struct DistortedText : ::testing::Test {
    test::TestHost host;
    engine::TextUGUI* text = nullptr;
    TextPerspectiveDistortion* distortion = nullptr;

    void Make(const std::string& s, bool everyFrame) {
        GameObject* go = GameObject::CreateUI("Title");
        go->rectTransform()->setSizeDelta({600, 100});
        text = go->AddComponent<engine::TextUGUI>();
        text->setText(s);
        distortion = go->AddComponent<TextPerspectiveDistortion>();
        distortion->doUpdateEveryFrame = everyFrame;
    }
    // The corners the layout gives the text, laid out apart from the component.
    std::vector<engine::CharacterInfo> Undistorted() {
        // This must copy each text setting that affects the layout. A setting missed here would
        // make the reference corners differ from the real ones and fail the comparison for the
        // wrong reason.
        engine::TextSettings s;
        s.text = text->text();
        s.font = text->font();
        s.fontSize = text->fontSize();
        s.horizontalAlignment = text->horizontalAlignment();
        s.verticalAlignment = text->verticalAlignment();
        s.wordWrap = text->enableWordWrapping();
        s.richText = text->richText();
        s.rect = text->rectTransform()->rect();
        s.color = text->color();
        return engine::TextLayout::Layout(s).characters;
    }
    void ExpectDistorted() {
        std::vector<engine::CharacterInfo> flat = Undistorted();
        const engine::TextInfo& info = text->ForceMeshUpdate();
        // The check has to end the function on a mismatch, because the loop indexes both lists
        // with the same i.
        ASSERT_EQ(info.characters.size(), flat.size());
        int visible = 0;
        for (size_t i = 0; i < flat.size(); ++i) {
            // Characters without a visible glyph, such as the spaces in a longer title, are left
            // out of the comparison.
            if (!flat[i].isVisible) continue;
            ++visible;
            for (int k = 0; k < 4; ++k) {
                Vector2 want = distortion->DistortVertex(flat[i].corners[k]);
                EXPECT_NEAR(info.characters[i].corners[k].x, want.x, 1e-3f) << "character " << i;
                EXPECT_NEAR(info.characters[i].corners[k].y, want.y, 1e-3f) << "character " << i;
            }
        }
        // Without this the helper would pass when no character was visible and nothing had been
        // compared.
        EXPECT_GT(visible, 0);
    }
};

TEST_F(DistortedText, GlyphCornersAreDistortedFromTheFirstFrame) {
    Make("AB", false);
    host.Step();
    ExpectDistorted();
    host.Step(3);  // not distorted twice
    ExpectDistorted();
}

TEST_F(DistortedText, ALongerNewStringIsDistortedFromItsOwnLayout) {
    Make("AB", false);
    host.Step();
    // The string grows from 2 characters to 19, so corners remembered from the first layout can't
    // serve for the second.
    text->setText("A much longer title");
    host.Step();
    ExpectDistorted();
}

TEST_F(DistortedText, EveryFrameModeFollowsChangedSettings) {
    Make("Tilt", true);
    host.Step();
    ExpectDistorted();
    // Changing the rotation does not touch the text, so the new angle has to be picked up by the
    // per-frame update.
    distortion->textRotation = {0, 0, 30};
    host.Step();
    ExpectDistorted();
    text->setText("Tilted more");
    host.Step(2);
    ExpectDistorted();
}

TEST_F(DistortedText, NoTextComponentIsReportedOnce) {
    // Per-frame mode gives the component a chance to complain in each of the three steps, and one
    // message is expected in total.
    GameObject::CreateUI("Bare")->AddComponent<TextPerspectiveDistortion>()->doUpdateEveryFrame = true;
    host.Step(3);
    int errors = 0;
    for (const auto& l : host.logs())
        if (l.text.find("TextPerspectiveDistortion") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace tovrik
