// The note player's hit zone and windows, the lives table, and the monster animation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Ease.h"
#include "gameplay/play/DudadNotePlayer.h"
#include "gameplay/play/DudadSpriteAtlasAnimator.h"
#include "gameplay/play/DudadSpritesBody.h"
#include "gameplay/play/DudadSpritesTails.h"
#include "gameplay/play/ScoreManager.h"
#include "tests/support/TestHost.h"

namespace tovrik {
namespace {

// Where the single playing spot stands, and therefore the middle of the hit zone.
constexpr float kHitLine = 5.0f;

// A note player over one playing spot at the hit line, and monsters placed by hand.
struct JudgeFixture {
    // Declared first so that it is built before the other members and torn down after them.
    test::TestHost host;
    GamePositions* positions = nullptr;
    DudadNotePlayer* player = nullptr;
    std::vector<SongNoteObject*> hits, fails;
    int misses = 0, releases = 0, completes = 0;

    JudgeFixture() {
        auto* root = engine::GameObject::Create("Field");
        positions = root->AddComponent<GamePositions>();
        auto* spot = engine::GameObject::Create("Spot", root->transform());
        spot->transform()->setLocalPosition({kHitLine, 0, 0});
        positions->FrontPlayingSpots.emplace_back(spot->transform());
        player = root->AddComponent<DudadNotePlayer>();
        player->gamePositions.Reset(positions);
        // With both factors at 1 the zone reaches 1.75 to either side of the line, from 3.25 to
        // 6.75. The tests that place monsters by hand rely on these numbers unless they set
        // another speed.
        player->SetupThresholdsForNoteSpeed(1, 1);
        player->OnNoteHit.Add([this](SongNoteObject* n) { hits.push_back(n); });
        player->OnNoteFail.Add([this](SongNoteObject* n) { fails.push_back(n); });
        player->OnNoteMiss.Add([this](SongNoteObject*) { ++misses; });
        player->OnTailRelease.Add([this](SongNoteTailObject*) { ++releases; });
        player->OnTailComplete.Add([this](SongNoteTailObject*) { ++completes; });
    }
    // Puts a monster on the field and hands it to the player. The width goes in as the scale, and
    // half of it on either side of x gives the edges that the judge compares with the zone.
    SongNoteObject* Monster(int fluteIndex, float x, float width) {
        auto* go = engine::GameObject::Create("Monster");
        auto* m = go->AddComponent<SongNoteObject>();
        m->note.fluteIndex = fluteIndex;
        m->note.length = 1;
        go->transform()->setLocalPosition({x, 0, 0});
        go->transform()->setLocalScale({width, width, 1});
        player->AddNoteObject(m);
        return m;
    }
    // Places the tail so that its right end sits on the centre of its monster: at x 5 a tail of
    // width 10 runs from -5 to 5. The two are linked in both directions, and this has to happen
    // before the hit if the player is to hold the tail.
    SongNoteTailObject* Tail(SongNoteObject* m, float width) {
        auto* go = engine::GameObject::Create("Tail");
        auto* t = go->AddComponent<SongNoteTailObject>();
        go->transform()->setLocalPosition({m->X() - width / 2, 0, 0});
        go->transform()->setLocalScale({width, 1, 1});
        t->noteObj.Reset(m);
        m->tail.Reset(t);
        return t;
    }
};

// The smallest x at which the monster's right edge is past the zone's left edge, and the
// largest at which its left edge is still before the right edge, as the judge computes them.
float FirstInsideFromLeft(float left, float width) {
    // The subtraction gives the answer only up to rounding: for an edge at 3.25 and a width of
    // 1.58 it is about 2.46. From there x steps outwards one float at a time until it is outside,
    // then back to the first value inside. The condition must stay the same expression as the
    // judge's, or the two could disagree by one step.
    float x = left - width / 2;
    while (x + width * 0.5f > left) x = std::nextafter(x, -INFINITY);
    while (!(x + width * 0.5f > left)) x = std::nextafter(x, INFINITY);
    return x;
}
float LastInsideFromRight(float right, float width) {
    // The mirror image for the other edge: for 6.75 and 1.58 the search starts near 7.54 and ends
    // on the last value still inside.
    float x = right + width / 2;
    while (x - width * 0.5f < right) x = std::nextafter(x, INFINITY);
    while (!(x - width * 0.5f < right)) x = std::nextafter(x, -INFINITY);
    return x;
}

// Tries the four edge positions for each pairing of speed and monster kind, since speed changes
// the width of the zone and kind the width of the monster. The positions lie one float apart, so
// an inclusive comparison in the judge would show up here.
TEST(DudadNotePlayerZone, OpenIntervalForEverySpeedAndMonsterKind) {
    for (int speed : {50, 100, 125, 300}) {
        for (int flute : {11, 10, 12}) {  // normal, Franky, higher
            SCOPED_TRACE(testing::Message() << "speed " << speed << " flute " << flute);
            JudgeFixture f;
            f.player->SetupThresholdsForNoteSpeed(static_cast<float>(speed) / 100.0f, 1);
            // A speed of 50 gives half a zone of 0.875, a speed of 300 one of 5.25.
            const float half = 1.75f * static_cast<float>(speed) / 100.0f;
            EXPECT_FLOAT_EQ(f.player->HitWindowLeftMargin(), kHitLine - half);
            EXPECT_FLOAT_EQ(f.player->HitWindowRightMargin(), kHitLine + half);
            const float width =
                DudadSpriteAtlasAnimator::baseDudadNoteSize.x * DudadSpriteAtlasAnimator::KindOf(flute).sizeFactor;
            const float left = f.player->HitWindowLeftMargin(), right = f.player->HitWindowRightMargin();
            const float in = FirstInsideFromLeft(left, width);
            const float out = LastInsideFromRight(right, width);
            // Touching the left edge is not in the zone; one step further is.
            SongNoteObject* touching = f.Monster(flute, std::nextafter(in, -INFINITY), width);
            f.player->PlayNote(flute);
            f.player->Process();
            EXPECT_TRUE(f.hits.empty());
            // The monster moves without a new onset. No time passes between the two calls, so the
            // note played above is still waiting for a monster and takes this one.
            touching->transform()->setLocalPosition({in, 0, 0});
            f.player->Process();
            ASSERT_EQ(f.hits.size(), 1u);
            EXPECT_EQ(f.hits[0], touching);
            // On the right: the last place inside hits, touching the edge neither hits nor fails,
            // and beyond it fails.
            SongNoteObject* late = f.Monster(flute, out, width);
            // The note is still held from the first hit, and a held note makes no new onset; it
            // has to be let go before it can strike again.
            f.player->DisableNote();
            f.player->PlayNote(flute);
            f.player->Process();
            ASSERT_EQ(f.hits.size(), 2u);
            SongNoteObject* edge = f.Monster(flute, std::nextafter(out, INFINITY), width);
            f.player->DisableNote();
            f.player->PlayNote(flute);
            f.player->Process();
            EXPECT_EQ(f.hits.size(), 2u);
            // Exactly on the right edge it is neither in the zone nor past it.
            EXPECT_EQ(f.fails.size(), edge->LeftX() > right ? 1u : 0u);
            // Starts from the present place and stops at the first value whose left edge is
            // strictly past the zone, the condition for a failure.
            float beyond = edge->X();
            while (!(beyond - width * 0.5f > right)) beyond = std::nextafter(beyond, INFINITY);
            edge->transform()->setLocalPosition({beyond, 0, 0});
            f.player->Process();
            // One failure in total, even if rounding already pushed the monster past the edge a
            // moment ago: it fails once, and the two that were hit do not fail at all.
            ASSERT_EQ(f.fails.size(), 1u);
            EXPECT_EQ(f.fails[0], edge);
            EXPECT_NE(late, edge);
        }
    }
}

TEST(DudadNotePlayerWindows, HeldNoteDoesNotHitAndEarlyOnsetIsOneMiss) {
    JudgeFixture f;
    SongNoteObject* m = f.Monster(7, 0, 1.58f);  // before the zone
    f.player->PlayNote(7);
    // Four frames last about 0.067 s. The onset has found no monster by then and counts as a
    // single miss, not one for each frame.
    f.host.Step(4);  // the 0.05 s window passes
    EXPECT_EQ(f.misses, 1);
    m->transform()->setLocalPosition({kHitLine, 0, 0});
    f.player->PlayNote(7);  // still held: no new onset
    f.player->Process();
    EXPECT_TRUE(f.hits.empty());
    f.player->DisableNote();
    // After a release the same note is a new onset, and now the monster standing on the line is
    // hit.
    f.player->PlayNote(7);
    f.player->Process();
    EXPECT_EQ(f.hits.size(), 1u);
}

TEST(DudadNotePlayerWindows, TwoMonstersOfOneNoteNeedTwoOnsets) {
    JudgeFixture f;
    SongNoteObject* a = f.Monster(9, kHitLine + 0.2f, 1.58f);
    SongNoteObject* b = f.Monster(9, kHitLine - 0.2f, 1.58f);
    f.player->PlayNote(9);
    f.player->Process();
    // Both monsters are inside the zone, so a second pass would take the other one if the onset
    // had not been used up by the first.
    f.player->Process();
    ASSERT_EQ(f.hits.size(), 1u);
    EXPECT_EQ(f.hits[0], a);
    // Passing through another note makes the next 9 a new onset without a release in between. Note
    // 11 has no monster and would become a miss after its window if the hit did not stop its
    // timer.
    f.player->PlayNote(11);
    f.player->PlayNote(9);
    f.player->Process();
    ASSERT_EQ(f.hits.size(), 2u);
    EXPECT_EQ(f.hits[1], b);
    f.host.Step(4);
    EXPECT_EQ(f.misses, 0);  // the hit cancelled the wrong note's timer
}

TEST(DudadNotePlayerWindows, TailGraceTimeAndButtonRelease) {
    for (bool buttons : {false, true}) {
        SCOPED_TRACE(buttons);
        JudgeFixture f;
        // With the flag set, letting go releases the tail at once, as for a player using buttons.
        // Without it there is a short grace time in which the note may come back.
        f.player->DisableTailReHitWindow = buttons;
        SongNoteObject* m = f.Monster(4, kHitLine, 1.58f);
        SongNoteTailObject* tail = f.Tail(m, 10);
        f.player->PlayNote(4);
        f.player->Process();
        ASSERT_EQ(f.player->HeldTail(), tail);
        f.player->DisableNote();
        EXPECT_EQ(f.releases, buttons ? 1 : 0);
        if (buttons) continue;
        f.host.Step(5);  // 0.083 s: inside the grace time
        f.player->PlayNote(4);
        // Long enough for the first grace time to have run out, 17 frames since the note stopped,
        // so a timer that was not cancelled by its return would release the tail here.
        f.host.Step(12);
        EXPECT_EQ(f.releases, 0);
        EXPECT_EQ(f.player->HeldTail(), tail);
        f.player->DisableNote();
        f.host.Step(10);  // 0.167 s
        EXPECT_EQ(f.releases, 1);
        EXPECT_EQ(f.player->HeldTail(), nullptr);
    }
}

TEST(DudadNotePlayerWindows, AHitOnAnotherMonsterReleasesTheHeldTailFirst) {
    JudgeFixture f;
    SongNoteObject* held = f.Monster(4, kHitLine + 0.5f, 1.58f);
    f.Tail(held, 10);
    f.player->PlayNote(4);
    f.player->Process();
    // These handlers are added after the first hit, so the list holds what the second monster
    // causes and nothing earlier.
    std::vector<const char*> order;
    f.player->OnTailRelease.Add([&](SongNoteTailObject*) { order.push_back("release"); });
    f.player->OnNoteHit.Add([&](SongNoteObject*) { order.push_back("hit"); });
    // Another note on another monster while the first tail is held. The old tail has to be settled
    // before the new hit is announced, so that listeners do not see two notes held at once.
    f.Monster(2, kHitLine - 0.5f, 1.58f);
    f.player->PlayNote(2);
    f.player->Process();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_STREQ(order[0], "release");
    EXPECT_STREQ(order[1], "hit");
}

// ---- Lives ----

struct LivesFixture {
    test::TestHost host;
    DudadNotePlayer* player = nullptr;
    ScoreManager* score = nullptr;
    int songFails = 0;
    LivesFixture() {
        auto* go = engine::GameObject::Create("Score");
        player = go->AddComponent<DudadNotePlayer>();
        score = go->AddComponent<ScoreManager>();
        // The player is set before Awake is called, so that it is there when the manager starts
        // up.
        score->NotePlayer.Reset(player);
        score->Awake();
        score->OnSongFail.Add([this] { ++songFails; });
        host.Step(1);  // the scene start clears the counters
    }
    // No monster is passed, so the score manager's handlers for these two events must do without
    // one.
    void Hit() { player->OnNoteHit.Invoke(nullptr); }
    void Fail() { player->OnNoteFail.Invoke(nullptr); }
};

TEST(ScoreManagerLives, TheTableIn32BitSteps) {
    // The steps are 1/7 and -1/3 as 32-bit floats, compared exactly because the table below
    // depends on how they round.
    EXPECT_EQ(ScoreManager::HitStep, 0.14285715f);
    EXPECT_EQ(ScoreManager::FailStep, -0.33333334f);
    struct Step {
        char what;  // h hit, f fail
        int level;
        float balance;
    };
    // From the start: the first hit overflows at once; three fails lose one level and leave
    // the balance just below 1, so one hit wins the level back.
    const std::vector<Step> steps{
        {'h', 4, 0.14285719f}, {'f', 3, 0.8095238f}, {'h', 3, 0.95238096f}, {'h', 4, 0.0952381f},
    };
    LivesFixture f;
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].what == 'h' ? f.Hit() : f.Fail();
        EXPECT_EQ(f.score->IndicatorLevel(), steps[i].level) << i;
        EXPECT_FLOAT_EQ(f.score->NotesFailedBalance(), steps[i].balance) << i;
    }
    LivesFixture g;
    // Three thirds in floats come to slightly more than 1, so the third fail takes the balance
    // just under zero and a level is lost. An exact sum would stop at zero, a different case.
    for (int i = 0; i < 3; ++i) g.Fail();
    EXPECT_EQ(g.score->IndicatorLevel(), 3);
    EXPECT_LT(g.score->NotesFailedBalance(), 1.0f);
    EXPECT_GT(g.score->NotesFailedBalance(), 0.99f);
    g.Hit();
    EXPECT_EQ(g.score->IndicatorLevel(), 4);

    LivesFixture h;
    h.Hit();
    EXPECT_EQ(h.score->IndicatorLevel(), 4);
    EXPECT_FLOAT_EQ(h.score->NotesFailedBalance(), 1.0f / 7.0f);
    // Seven hits make a full turn of the balance, but the level is already at its maximum and must
    // stay there.
    for (int i = 0; i < 6; ++i) h.Hit();
    EXPECT_EQ(h.score->IndicatorLevel(), 4);
}

TEST(ScoreManagerLives, FourLostLevelsFailAtTheEndOfTheFrameTrainingNever) {
    LivesFixture f;
    // A level goes with every third fail, after 3, 6 and 9, so eleven fails leave one level and
    // the twelfth takes it.
    for (int i = 0; i < 11; ++i) f.Fail();
    EXPECT_EQ(f.score->IndicatorLevel(), 1);
    f.host.Step(1);
    EXPECT_EQ(f.songFails, 0);
    f.Fail();
    EXPECT_EQ(f.score->IndicatorLevel(), 0);
    EXPECT_EQ(f.songFails, 0);  // not yet: at the end of the frame
    // The song fails as the frame closes, so further events in the same frame still find it
    // running.
    f.host.Step(1);
    EXPECT_EQ(f.songFails, 1);

    LivesFixture t;
    // Training keeps the level at its maximum however many notes fail, but still counts them.
    t.score->EnableTrainingMode();
    for (int i = 0; i < 40; ++i) t.Fail();
    t.host.Step(1);
    EXPECT_EQ(t.score->IndicatorLevel(), 4);
    EXPECT_EQ(t.songFails, 0);
    EXPECT_EQ(t.score->notesFailed(), 40u);
}

TEST(ScoreManagerScore, MaximumRoundingAndAnEmptySong) {
    LivesFixture f;
    Song song;
    song.minDurationWithTail = 0.3f;
    song.notes = {{0, 0.2f, 0}, {1, 0.5f, 2}, {2, 1.25f, 4}};
    f.score->SetSong(&song);
    // The first note is shorter than 0.3 s and earns nothing for holding, yet its hit still
    // counts: 10 × 1.75 + 3 × 10 = 47.5.
    EXPECT_FLOAT_EQ(f.score->GetMaxScore(), 10 * (0.5f + 1.25f) + 30);
    // Halves go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4; ordinary rounding up
    // would give 3 for the first.
    EXPECT_EQ(ScoreManager::RoundScore(2.5f), 2.0f);
    EXPECT_EQ(ScoreManager::RoundScore(3.5f), 4.0f);
    Song empty;
    f.score->SetSong(&empty);
    EXPECT_EQ(f.score->GetMaxScore(), 0.0f);
    EXPECT_EQ(f.score->GetAccuracy(), 0.0f);  // no NaN
}

// ---- Monster sprites ----

TEST(DudadSprites, KindsFramesAndSetTime) {
    test::TestHost host;
    using A = DudadSpriteAtlasAnimator;
    EXPECT_EQ(A::KindOf(11).kind, A::Kind::Normal);
    EXPECT_EQ(A::KindOf(10).kind, A::Kind::Franky);
    EXPECT_EQ(A::KindOf(12).kind, A::Kind::Higher);
    EXPECT_EQ(A::KindOf(13).kind, A::Kind::Higher);  // C#6: the higher table, not Franky's

    auto* setGo = engine::GameObject::Create("Body");
    auto* set = setGo->AddComponent<DudadSpritesBody>();
    set->LoadFromAtlases();
    // The indexes 0 to 23 have four sprites each. The one after them yields null and not an
    // exception, so callers have to check.
    for (int f = 0; f < 24; ++f) EXPECT_EQ(set->Get(f)->size(), 4u) << f;
    EXPECT_EQ(set->Get(24), nullptr);
    // Addresses are compared, so the set must hand out its own lists and not copies. Index 13 gets
    // the higher Franky's dark sprites although its animation kind is plain Higher: the two
    // choices follow different rules.
    EXPECT_EQ(&set->GetFail(13), &set->HigherFrankyDark);
    EXPECT_EQ(&set->GetFail(12), &set->HigherDark);
    EXPECT_EQ(&set->GetFail(1), &set->NormalFrankyDark);
    EXPECT_EQ(&set->GetFail(0), &set->NormalDark);

    auto* go = engine::GameObject::Create("Monster");
    go->AddComponent<engine::SpriteRenderer>();
    auto* anim = go->AddComponent<A>();
    anim->Setup(12, set);
    // Setup also sets the size: the higher kind is drawn at 0.85 of the base, 1.343 instead of
    // 1.58, and setting up another kind restores the full size.
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.58f * 0.85f);
    anim->Setup(11, set);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.58f);
    anim->SetTime(0);
    EXPECT_EQ(anim->ShownIndexInAtlas(), 2);
    anim->SetTime(2.0f);
    // Times past the end wrap round: 2.0 less one cycle of 1.3333 leaves 0.6667.
    EXPECT_NEAR(anim->CycleTime(), 2.0f - 1.3333f, 1e-5f);
    EXPECT_EQ(anim->ShownIndexInAtlas(), 3);
    anim->SetupFail(11, *set);
    EXPECT_EQ(anim->Sprites(), set->NormalDark);
    anim->Setup(11, nullptr);  // keeps the dark sprites
    EXPECT_EQ(anim->Sprites(), set->NormalDark);
    // An index out of range throws here, even though the sprite set answers a similar one with
    // null.
    EXPECT_THROW(anim->Setup(25, set), std::runtime_error);

    auto* tailsGo = engine::GameObject::Create("Tails");
    auto* tails = tailsGo->AddComponent<DudadSpritesTails>();
    tails->LoadFromResources();
    tails->Init();
    // Tails repeat after twelve indexes, so 0 and 12 share one.
    EXPECT_EQ(tails->Get(12), tails->Get(0));
    EXPECT_THROW(tails->Get(std::string("H")), std::out_of_range);
}

TEST(DudadSprites, FrameRoutineRunsOnFrameTime) {
    test::TestHost host;
    auto* go = engine::GameObject::Create("Monster");
    go->AddComponent<engine::SpriteRenderer>();
    auto* anim = go->AddComponent<DudadSpriteAtlasAnimator>();
    anim->Setup(11, nullptr);
    EXPECT_EQ(anim->ShownIndexInAtlas(), 3);  // the first pass at once
    std::vector<int> shown;
    // Entry i is taken after i + 1 frames. Entry 6 is thus at 0.117 s and entry 18 at 0.317 s, one
    // frame past the nominal change, where rounding of the frame time no longer matters; entry 79
    // is at 1.333 s.
    for (int i = 0; i < 80; ++i) {
        host.Step(1);
        shown.push_back(anim->ShownIndexInAtlas());
    }
    // 0.1 s in: sprite 2; 0.3 s: the top of the bob, sprite 0; 1.3333 s: a new cycle.
    EXPECT_EQ(shown[6], 2);
    EXPECT_EQ(shown[18], 0);
    EXPECT_EQ(shown[79], 3);
}

// The bob: after its delay, up by its height in the cycle's rise (out-quad) and back down in the
// rest of it (in-out-quad), round and round from where the monster stood. A monster placed at an
// age stands where one that flew to that age stands.
TEST(DudadSprites, TheBobRisesAndFallsEachCycleAndAPlacedMonsterStandsWhereAFlyingOneDoes) {
    test::TestHost host;  // frames of 1/60 s
    using A = DudadSpriteAtlasAnimator;
    for (int fluteIndex : {11, 10, 12}) {  // each kind: its own delay, height and cycle
        SCOPED_TRACE(fluteIndex);
        // The height of 2 is set before the setup because the bob swings from where the monster
        // stands at that point. The age is set last, as it moves the monster along that swing.
        auto monster = [&](const char* name, float age) {
            auto* go = engine::GameObject::Create(name);
            go->transform()->setLocalPosition({0, 2, 0});
            go->AddComponent<engine::SpriteRenderer>();
            auto* anim = go->AddComponent<A>();
            anim->Setup(fluteIndex, nullptr);
            anim->SetTime(age);
            return go->transform();
        };
        const A::KindInfo kind = A::KindOf(fluteIndex);
        const auto frames = A::FramesOf(kind.kind);
        // The turning point and the length of the bob are read from the sprite frames, so the
        // movement and the pictures stay in step.
        const float rise = frames[3].Time, cycle = frames.back().Time;
        auto expected = [&](float age) {
            // Before the delay is over the time is held at zero, which leaves the monster at 2.
            // After it the time runs round the cycle; the rising and falling formulas meet at the
            // top, 2 plus the height, and the fall ends at 2 again.
            const float t = std::fmod(std::max(0.0f, age - kind.bobDelay), cycle);
            if (t < rise) return 2 + kind.bobHeight * engine::EaseEvaluate(engine::Ease::OutQuad, t / rise);
            return 2 + kind.bobHeight -
                   kind.bobHeight * engine::EaseEvaluate(engine::Ease::InOutQuad, (t - rise) / (cycle - rise));
        };
        engine::Transform* flying = monster("Flying", 0);
        for (int frame = 1; frame <= 200; ++frame) {
            host.Step(1);
            const float age = static_cast<float>(frame) / 60.0f;
            ASSERT_NEAR(flying->localPosition().y, expected(age), 1e-4f) << "frame " << frame;
            // A placed monster is compared every 25 frames, and just where the age within the
            // cycle has reached the delay.
            if (frame % 25 == 0 && std::fmod(age, cycle) >= kind.bobDelay) {
                engine::Transform* placed = monster("Placed", age);
                EXPECT_NEAR(placed->localPosition().y, flying->localPosition().y, 1e-4f) << "placed at frame " << frame;
                host.Step(1);
                // The extra step checks that the placed monster also moves on like the flying one.
                // The counter goes up with it, otherwise the ages worked out afterwards would lag
                // behind the host's clock.
                ++frame;
                EXPECT_NEAR(placed->localPosition().y, flying->localPosition().y, 1e-4f) << "at frame " << frame;
                engine::Object::DestroyImmediate(placed->gameObject());
            }
        }
        engine::Object::DestroyImmediate(flying->gameObject());
    }
}

}  // namespace
}  // namespace tovrik
