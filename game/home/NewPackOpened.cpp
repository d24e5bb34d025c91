/*
 * Fills a progress bar, then swaps to a view where the given objects lie in two columns around a
 * centre point. Render stores the objects and starts the bar; the bar's OnComplete leads to
 * Unpack, which posts Layout after a short delay. The items list is shared by these steps and is
 * emptied into the pool on enabling as well as on disabling, so Render has to come after the panel
 * is enabled.
 */
#include "game/home/NewPackOpened.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Pool.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/board/ObjectItem.h"
#include "game/board/Utils.h"
#include "game/home/LevelSuccess.h"
#include "game/home/UnPackedProgress.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

void NewPackOpened::Awake() {
    if (game::UnPackedProgress* bar = UnPackedProgress.Get()) {
        engine::Ref<NewPackOpened> self(this);
        bar->OnComplete.AddListener([self] {
            if (NewPackOpened* panel = self.Get())
                panel->Unpack();
        });
    }
}

void NewPackOpened::OnEnable() {
    GiveBack();
    if (UnPacked)
        UnPacked->SetActive(false);
    if (Proccess)
        Proccess->SetActive(true);
}

void NewPackOpened::OnDisable() {
    GiveBack();
}

void NewPackOpened::Render(int stage, std::vector<engine::GameObject*> objects) {
    items.assign(objects.begin(), objects.end());
    if (game::UnPackedProgress* bar = UnPackedProgress.Get()) {
        // The jump goes first: it puts the bar at its starting share, and the animation then reads
        // that fill as its own start. Only the animated call leads to OnComplete.
        bar->SetProccess(LevelSuccess::StartShare(stage), false);
        bar->SetProccess(Utils::GetfillAmount(stage), true);
    }
}

void NewPackOpened::Hide() {
    GetGameObject().SetActive(false);
}

void NewPackOpened::Unpack() {
    if (UnPacked)
        UnPacked->SetActive(true);
    if (Proccess)
        Proccess->SetActive(false);
    engine::Ref<NewPackOpened> self(this);
    engine::Dispatcher::Post(
        this,
        [self] {
            if (NewPackOpened* panel = self.Get())
                panel->Layout();
        },
        kLayoutDelay);
}

// Even indexes go left, odd ones right, and each pair lies 2 further along z. With width 2, index
// 5 is in pair 2 and gives (2, 0.8, 0.2) before the tilt about the x axis.
glm::vec3 NewPackOpened::Offset(size_t index) const {
    const float pair = static_cast<float>(index / 2);
    const float z = (pair - 2) * 2 + 0.2f;
    const glm::vec3 offset{index % 2 == 0 ? -width : width, kLift, z};
    return glm::angleAxis(glm::radians(kTilt), glm::vec3(1, 0, 0)) * offset;
}

void NewPackOpened::Layout() {
    if (!center || items.empty())
        return;
    const glm::vec3 origin = center->GetTransform().Position();
    for (size_t i = 0; i < items.size(); ++i) {
        engine::GameObject* item = items[i].Get();
        // A lost item still uses up its index, so the others keep their places.
        if (!item)
            continue;
        item->GetTransform().Position(origin + Offset(i));
        if (auto* object = item->GetComponent<ObjectItem>())
            object->SetNoCollider();
    }
}

void NewPackOpened::GiveBack() {
    for (const engine::Ref<engine::GameObject>& item : items)
        if (engine::GameObject* object = item.Get())
            engine::Pool::Main().Despawn(object);
    items.clear();
}

} // namespace game
