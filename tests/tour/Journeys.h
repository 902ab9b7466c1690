#pragma once
// The tour's journeys: each starts the game afresh from its own storage folder and plays a
// path through it, stopping at its share of the tour's stops.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "framework/scenes/SceneId.h"
#include "tests/tour/Tour.h"

namespace tovrik {
class Dialog;
class UserProfile;
namespace test {
class TempDir;
class TestHost;
}
}  // namespace tovrik

namespace tovrik::tour {

class Journey;

struct Chapter {
    std::string name;
    std::vector<std::string> stops;
    void (*run)(Journey&);
    // A microphone that hears silence (the tour plays the notes itself); without, there is none.
    bool microphone = true;
};

// Every journey, in tour order.
const std::vector<Chapter>& Chapters();

class Journey {
public:
    // Thrown when the rest of the journey holds no wanted stop.
    struct Finished {};

    Journey(const Options& options, Result& result, const Chapter& chapter);
    ~Journey();

    test::TestHost& host() { return *host_; }
    const Options& options() const { return options_; }

    // Audits the screen and writes its picture when the stop is wanted.
    void Shoot(const std::string& stop);
    bool Wanted(const std::string& stop) const;

    // Each ends the journey with the reason when it cannot go on.
    [[noreturn]] void Fail(const std::string& why);
    void Until(const std::function<bool()>& done, const std::string& what, double seconds = 20);
    void WaitScene(SceneId id, double seconds = 30);
    Dialog* WaitDialog(const std::string& name, double seconds = 10);
    void Click(const std::string& path);
    // A click the player expects `done` of; when it does not come, the fault goes with the
    // next stop and the key does it instead (without a key the journey ends there).
    void ClickExpecting(const std::string& path, const std::function<bool()>& done, const std::string& what,
                        std::optional<engine::KeyCode> instead);
    void ClickExpecting(engine::Vector2 point, const std::function<bool()>& done, const std::string& what,
                        std::optional<engine::KeyCode> instead);
    // The middle of the screen, in pixels.
    engine::Vector2 Middle() const;
    void Key(engine::KeyCode key);
    // Lets animations play out.
    void Settle(double seconds = 0.7);

    // A saved profile in the tour's language: not new, every first-visit message seen.
    void MakeProfile(const std::string& name, const std::function<void(UserProfile&)>& edit = nullptr);
    // Starts the game as a returning player, up to the main menu.
    void StartAs(const std::string& name);

    static std::string ActiveScene();

private:
    const Stop* Find(const std::string& name) const;
    bool AnyWantedAfter(const std::string& name) const;

    const Options& options_;
    Result& result_;
    const Chapter& chapter_;
    std::unique_ptr<test::TempDir> micFolder_;
    std::unique_ptr<test::TestHost> host_;
    size_t logMark_ = 0;
    std::vector<Fault> pending_;
};

}  // namespace tovrik::tour
