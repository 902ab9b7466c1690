#include "menus/startup/ApplicationInitializer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/text/Font.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextUGUI.h"
#include "framework/audio/SoundsPlayer.h"
#include "framework/input/InputContextManager.h"
#include "framework/input/PointerInput.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/userdata/ProtectedData.h"
#include "framework/userdata/Userdata.h"
#include "framework/widgets/ButtonAddonsConfiguration.h"
#include "framework/widgets/ScreenManager.h"
#include "music/packs/AssetBundleDownloader.h"
#include "music/packs/MusicDlcManager.h"
#include "music/profiles/UserProfile.h"

namespace tovrik {

using engine::GameObject;

namespace {
engine::Ref<GameObject> eventSystem_;
engine::Ref<GameObject> application_;
int clearContextsHook_ = 0;

GameObject* Make(const char* path, const char* name) {
    GameObject* go = engine::Templates::Instantiate(path);
    if (!go) {
        engine::Log::Error(std::string("The kept object \"") + name + "\" could not be made");
        return nullptr;
    }
    go->setName(name);
    return go;
}
}  // namespace

float ApplicationInitializer::GetSoundsVolume() {
    auto profile = UserProfile::Active();
    return !profile || profile->UseSfx ? 1.0f : 0.0f;
}

GameObject* ApplicationInitializer::EventSystemObject() { return eventSystem_.get(); }
GameObject* ApplicationInitializer::ApplicationObject() { return application_.get(); }

void ApplicationInitializer::Run() {
    // The engine collects no usage statistics and sends no performance reports: nothing to
    // switch off here.
    engine::DOTween::Init();

    // Added once, however often the game starts in one process (tests).
    if (clearContextsHook_) SceneLoader::OnBeforeSceneUnload.Remove(clearContextsHook_);
    clearContextsHook_ = SceneLoader::OnBeforeSceneUnload.Add([] { InputContextManager::ClearContexts(); });

    // Every language's own name must draw in any language (the language chooser lists them
    // all), so the base font always falls back to the Chinese one.
    if (auto base = engine::Font::Load(engine::TextUGUI::kDefaultFont))
        if (auto cjk = engine::Font::Load("NotoSansCJK"))
            if (std::find(base->fallbackFonts.begin(), base->fallbackFonts.end(), cjk) == base->fallbackFonts.end())
                base->fallbackFonts.push_back(cjk);

    ButtonAddonsConfiguration::GetSoundsVolume = &ApplicationInitializer::GetSoundsVolume;
    Userdata::GetXorKey = [] { return ProtectedData::GetUserdataXorKey(); };

    // The kept objects are made once: a second run must not start a second set of services.
    if (eventSystem_ || application_) return;
    GameObject* events = Make(EventSystemTemplate, "[Event System]");
    GameObject* app = Make(ApplicationTemplate, "[Application]");
    GameObject* transitioner = Make(SceneLoader::TemplatePath, "Scene Transitioner");
    if (events) engine::Object::DontDestroyOnLoad(events);
    if (app) engine::Object::DontDestroyOnLoad(app);
    // The transitioner lives as long as the application object.
    if (transitioner && app) transitioner->transform()->SetParent(app->transform(), false);
    else if (transitioner) engine::Object::DontDestroyOnLoad(transitioner);
    eventSystem_.Reset(events);
    application_.Reset(app);
}

void ApplicationInitializer::RegisterTemplates() {
    engine::Templates::Register(EventSystemTemplate, [](engine::Transform* parent) {
        GameObject* go = GameObject::Create("[Event System]", parent);
        go->AddComponent<engine::EventSystem>();
        go->AddComponent<PointerInput>();
        return go;
    });
    engine::Templates::Register(ApplicationTemplate, [](engine::Transform* parent) {
        GameObject* go = GameObject::Create("[Application]", parent);
        go->AddComponent<ProtectedData>();
        go->AddComponent<InputContextManager>();
        // Tells the layouts and cameras when the window changes its size.
        go->AddComponent<ScreenManager>();
        GameObject* sounds = GameObject::Create("Sounds", go->transform());
        auto* player = sounds->AddComponent<SoundsPlayer>();
        player->audioSourcesContainer = sounds;
        GameObject* store = GameObject::Create("Music DLC", go->transform());
        auto* downloader = store->AddComponent<AssetBundleDownloader>();
        auto* manager = store->AddComponent<MusicDlcManager>();
        manager->MusicBundleDownloader = downloader;
        return go;
    });
}

}  // namespace tovrik
