/*
 * Checks that the tooltip key held by ButtonAddons tracks the state of an AwesomeToggle on the
 * same object. Make builds the object and sets the two keys inside a construction scope. The tests
 * then click or set the toggle and read TranslationID back from the add-ons.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/EventData.h"
#include "framework/localization/LocalizedOnOffTooltip.h"
#include "framework/widgets/AwesomeToggle.h"
#include "framework/widgets/ButtonAddons.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

using engine::GameObject;

struct OnOffTooltip : ::testing::Test {
    test::TestHost host;

    // A switch as the option screens build it: toggle, add-ons, then the tooltip follower.
    LocalizedOnOffTooltip* Make(bool startsOn, bool withAddons = true) {
        GameObject* go = GameObject::CreateUI("Switch");
        // The keys are assigned after AddComponent, yet tests expect the right one as soon as Make
        // returns, so the assignments must stay inside the construction scope.
        engine::World::Get().BeginConstruction();
        go->AddComponent<AwesomeToggle>()->InitIsOn(startsOn);
        if (withAddons) go->AddComponent<ButtonAddons>()->SetEnableSounds(false);
        auto* c = go->AddComponent<LocalizedOnOffTooltip>();
        c->translationPathWhenOn = "Tooltips/SoundOn";
        c->translationPathWhenOff = "Tooltips/SoundOff";
        engine::World::Get().EndConstruction();
        return c;
    }
};

TEST_F(OnOffTooltip, FollowsTheToggleFromTheStartAndOnEveryChange) {
    LocalizedOnOffTooltip* c = Make(true);
    ButtonAddons* addons = c->buttonAddons();
    ASSERT_NE(addons, nullptr);
    EXPECT_EQ(addons->TranslationID(), "Tooltips/SoundOn");

    AwesomeToggle* toggle = c->toggle();
    engine::PointerEventData click;
    click.button = engine::PointerEventData::InputButton::Left;
    // Calling the handler directly takes the click path without a pointer system; setIsOn below
    // covers changes made from code.
    toggle->OnPointerClick(click);
    EXPECT_EQ(addons->TranslationID(), "Tooltips/SoundOff");
    toggle->OnPointerClick(click);
    EXPECT_EQ(addons->TranslationID(), "Tooltips/SoundOn");
    toggle->setIsOn(false);
    EXPECT_EQ(addons->TranslationID(), "Tooltips/SoundOff");
}

TEST_F(OnOffTooltip, AnOffToggleStartsWithTheOffKey) {
    EXPECT_EQ(Make(false)->buttonAddons()->TranslationID(), "Tooltips/SoundOff");
}

TEST_F(OnOffTooltip, MissingAddonsAreReportedAndTogglingIsHarmless) {
    LocalizedOnOffTooltip* c = Make(true, false);
    EXPECT_TRUE(host.Logged(engine::LogLevel::Error, "needs an AwesomeToggle and ButtonAddons"));
    // These two calls have no expectation: the test passes if neither the change event nor the
    // direct call crashes without add-ons.
    c->toggle()->setIsOn(false);
    c->OnToggleState(true);
}

TEST_F(OnOffTooltip, StopsListeningWhenDestroyed) {
    LocalizedOnOffTooltip* c = Make(true);
    // Both pointers are fetched first because c is gone after DestroyImmediate, while its sibling
    // components stay on the object.
    AwesomeToggle* toggle = c->toggle();
    ButtonAddons* addons = c->buttonAddons();
    engine::Object::DestroyImmediate(c);
    toggle->setIsOn(false);
    // The toggle is off by now, so a listener still attached would have switched the key to
    // SoundOff.
    EXPECT_EQ(addons->TranslationID(), "Tooltips/SoundOn");
}

}  // namespace
}  // namespace tovrik
