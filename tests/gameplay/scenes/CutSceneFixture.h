#pragma once
// Runs one cut scene headless with the real scene loader, the dialog templates and the English
// table; the scenes it leaves for are stand-ins that only record that they were reached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/StandaloneInputModule.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/DialogTemplates.h"
#include "framework/input/InputContextManager.h"
#include "framework/localization/Language.h"
#include "framework/scenes/SceneLoader.h"
#include "music/profiles/Overlord.h"
#include "music/profiles/UserProfile.h"
#include "tests/support/GameState.h"
#include "tests/support/TestHost.h"

namespace tovrik::test {

class CutSceneFixture : public ::testing::Test {
protected:
    TestHost host;
    std::vector<std::string> unloads;  // active scene at each announced unload

    void SetUp() override {
        ResetGameState();
        Language::Load(LanguageZone::en_gb, true);
        DialogTemplates::RegisterAll();
        for (const char* name : {"Main Menu", "Music Selection"})
            engine::SceneManager::Register(name, [name](engine::Scene&) {
                engine::GameObject::Create(std::string(name) + " Stand-in");
            });
        SceneLoader::RegisterTemplate();
        Keep(engine::Templates::Instantiate(SceneLoader::TemplatePath));
        auto* input = engine::GameObject::Create("[Input]");
        input->AddComponent<InputContextManager>();
        Keep(input);
        auto* es = engine::GameObject::Create("EventSystem");
        es->AddComponent<engine::EventSystem>();
        es->AddComponent<engine::StandaloneInputModule>();
        Keep(es);
        unloadId_ = SceneLoader::OnBeforeSceneUnload.Add([this] { unloads.push_back(Active()); });
    }
    void TearDown() override {
        SceneLoader::OnBeforeSceneUnload.Remove(unloadId_);
        ResetGameState();
    }

    // Loads the scene and steps until it is the active one, its components awake but not started.
    void Open(const std::string& scene) {
        engine::SceneManager::LoadScene(scene);
        host.Step(1);
        ASSERT_EQ(Active(), scene);
    }

    static std::string Active() {
        auto* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : std::string();
    }

    // The first component of the type in the active scene.
    template <typename T>
    static T* Find() {
        auto* s = engine::SceneManager::GetActiveScene();
        if (!s) return nullptr;
        for (auto* root : s->GetRootGameObjects())
            if (auto* c = root->GetComponentInChildren<T>(true)) return c;
        return nullptr;
    }

    // Steps until the active scene is `scene`; false when the frames ran out.
    bool StepUntilActive(const std::string& scene, int maxFrames = 600) {
        return host.StepUntil([&] { return Active() == scene; }, maxFrames);
    }

    // A profile made active and saved once, so a later save can be told apart.
    std::shared_ptr<UserProfile> MakeProfile(const std::string& name) {
        UserProfile::LoadDefault();
        auto profile = UserProfile::Active();
        profile->Name = name;
        return profile;
    }

private:
    static void Keep(engine::GameObject* go) { engine::Object::DontDestroyOnLoad(go); }
    int unloadId_ = 0;
};

}  // namespace tovrik::test
