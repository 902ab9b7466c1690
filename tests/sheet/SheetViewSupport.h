/*
 * Builds a small sheet scene and reads back what was laid out in it. The constructor wires one
 * game object carrying both the instantiator and the player to a sheet area of the requested
 * width, and the lookup methods then inspect the direct children of `parent`. Nothing is cached by
 * the lookups, so they reflect the tree at the moment of the call.
 */
#pragma once
// A sheet view with its player, as the sheet-music panel sets it up, for tests.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/text/TextRenderer.h"
#include "sheet/SheetInstantiator.h"
#include "sheet/SheetPlayer.h"

namespace tovrik::test {

struct SheetView {
    engine::RectTransform* area = nullptr;
    engine::Transform* parent = nullptr;
    SheetInstantiator* view = nullptr;
    SheetPlayer* player = nullptr;

    explicit SheetView(float width, int perLine = 3) {
        auto* areaGo = engine::GameObject::CreateUI("Sheet Area");
        area = dynamic_cast<engine::RectTransform*>(areaGo->transform());
        area->setSizeDelta({width, 100});
        parent = engine::GameObject::Create("Sheet Elements", area)->transform();
        auto* go = engine::GameObject::Create("Sheet");
        view = go->AddComponent<SheetInstantiator>();
        player = go->AddComponent<SheetPlayer>();
        view->SheetArea = area;
        view->SheetElementsParent = parent;
        view->SheetPlayer = player;
        view->SheetConfig.NOfMeasuresInLine = perLine;
    }

    // Matches come out in child order; elements nested deeper than direct children of `parent` are
    // not searched.
    std::vector<engine::Transform*> Named(const std::string& name) const {
        std::vector<engine::Transform*> out;
        for (int k = 0; k < parent->childCount(); ++k)
            if (parent->GetChild(k)->gameObject()->name() == name) out.push_back(parent->GetChild(k));
        return out;
    }

    struct Text {
        std::string text;
        engine::Vector3 position;
        float scale;
    };
    std::vector<Text> Texts() const {
        std::vector<Text> out;
        for (auto* t : Named("Text")) {
            auto* r = t->gameObject()->GetComponentInChildren<engine::TextRenderer>(true);
            out.push_back({r ? r->text() : "", t->localPosition(), t->localScale().x});
        }
        return out;
    }
    // The first text `s`; with a scale above 0 only texts of that scale (measure numbers 0.2).
    const Text* FindText(const std::string& s, float scale = 0) const {
        // The static vector keeps the returned pointer alive after the call. It is shared by all
        // SheetView objects and refilled here, so a pointer from an earlier FindText must not be
        // used after the next call.
        static std::vector<Text> texts;
        texts = Texts();
        for (const auto& t : texts)
            if (t.text == s && (scale <= 0 || t.scale == scale)) return &t;
        return nullptr;
    }
};

}  // namespace tovrik::test
