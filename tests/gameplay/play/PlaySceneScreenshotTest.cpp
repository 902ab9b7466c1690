// The play scene as a player sees it, a few seconds into a song; kept for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "tests/gameplay/play/PlayFixture.h"
#include "tests/gameplay/play/ScreenPixels.h"

namespace tovrik {
namespace {

using test::ChangedAround;
using test::Shoot;

TEST(PlaySceneScreenshot, TheMonstersInFlightAreDrawnWhereTheyFly) {
    test::PlayFixture play("ode-to-joy");
    ASSERT_NE(play.controller, nullptr);
    SongPlayer::NoteList live;
    play.controller->OnNotesMovement.Add([&](const SongPlayer::NoteList& notes) { live = notes; });
    play.host.StepSeconds(6.0);

    const std::string dir = test::ArtifactDir();
    auto shot = Shoot(dir + "play-scene.png");
    ASSERT_TRUE(shot);
    std::cout << "[ screenshot ] " << dir << "play-scene.png\n";

    // A picture, not a flat fill: sky, hills, lanes, monsters and the displays.
    std::set<uint32_t> colours;
    for (const auto& p : shot->GetPixels()) colours.insert((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
    EXPECT_GT(colours.size(), 200u);

    engine::GameObject* cameraObject = engine::GameObject::Find("Main Camera");
    ASSERT_NE(cameraObject, nullptr);
    auto* camera = cameraObject->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    std::vector<engine::Vector3> spots;
    for (const auto& note : live) {
        if (!note || !note->gameObject()->activeInHierarchy()) continue;
        // Monsters come in from beyond the right edge.
        engine::Vector3 s = camera->WorldToScreenPoint(note->transform()->position());
        if (s.x >= 8 && s.y >= 8 && s.x < shot->width() - 8 && s.y < shot->height() - 8) spots.push_back(s);
        note->gameObject()->SetActive(false);
    }
    ASSERT_GE(spots.size(), 2u) << "six seconds into the song, monsters are in flight";
    auto without = Shoot(dir + "play-scene-without-monsters.png");
    ASSERT_TRUE(without);
    for (const auto& s : spots) {
        SCOPED_TRACE(testing::Message() << "monster at " << s.x << "," << s.y);
        EXPECT_GT(ChangedAround(*shot, *without, static_cast<int>(s.x), static_cast<int>(s.y), 6), 40);
    }
}

}  // namespace
}  // namespace tovrik
