/*
 * Describes two container objects as lists of coloured primitive parts and registers a factory for
 * each. The looks are built once, at registration; each factory captures its own copy,
 * instantiates it under the parent it is given and adds the SmallChest or ObjectItem component.
 */
#include "game/board/ContainerTemplates.h"

#include "game/board/SmallChest.h"

#include "engine/core/GameObject.h"
#include "engine/resources/ItemTemplate.h"
#include "engine/resources/Resources.h"
#include "game/board/ObjectItem.h"
#include "game/data/ResLoader.h"

#include <string>

namespace game {

namespace {

engine::ItemTemplate::Part Part(std::string shape, glm::vec3 size, std::string_view color,
                                glm::vec3 offset = {}) {
    engine::ItemTemplate::Part part;
    part.shape = std::move(shape);
    part.size = size;
    // A colour that cannot be parsed falls back to white.
    part.color = engine::ParseColor(color).value_or(glm::vec4(1));
    part.offset = offset;
    return part;
}

// A wooden chest, wider than any item, that stays where it is put: the pile settles on its lid.
engine::ItemTemplate SmallChestLook() {
    engine::ItemTemplate chest;
    chest.name = "smallChest";
    chest.isStatic = true;
    // Taken as full heights, the body spans -0.40 to 0.22 and the lid 0.21 to 0.41, so they
    // overlap slightly; the two bands reach 0.42 either way and stand proud of both.
    chest.parts = {
        Part("box", {1.8f, 0.62f, 1.2f}, "#8d5524", {0, -0.09f, 0}),
        Part("box", {1.86f, 0.2f, 1.26f}, "#a0522d", {0, 0.31f, 0}),
        Part("box", {0.14f, 0.84f, 1.28f}, "#d4a017", {-0.6f, 0, 0}),
        Part("box", {0.14f, 0.84f, 1.28f}, "#d4a017", {0.6f, 0, 0}),
        Part("box", {0.26f, 0.3f, 0.08f}, "#ffd54f", {0, 0.12f, -0.64f}),
    };
    return chest;
}

// The mystery box as it lies among the items: a purple crate with gold bands.
engine::ItemTemplate MysteryBoxElement() {
    engine::ItemTemplate box;
    box.name = "mysteryBoxElement";
    box.collider = engine::ItemTemplate::ColliderKind::Hull;
    // The bands measure 0.02 more than the crate, which keeps their faces out of its planes, where
    // they would flicker.
    box.parts = {
        Part("box", {0.72f, 0.72f, 0.72f}, "#6a1b9a"),
        Part("box", {0.74f, 0.74f, 0.14f}, "#ffca28"),
        Part("box", {0.14f, 0.74f, 0.74f}, "#ffca28"),
        Part("sphere", {0.2f, 0.12f, 0.2f}, "#ffca28", {0.1f, 0.4f, 0}),
        Part("sphere", {0.2f, 0.12f, 0.2f}, "#ffca28", {-0.1f, 0.4f, 0}),
    };
    return box;
}

} // namespace

void RegisterContainerTemplates(engine::Resources& resources) {
    const std::string folder(ResLoader::kContainerPrefabPath);
    resources.RegisterTemplate(folder + "smallChest", [chest = SmallChestLook()](engine::Transform* parent) {
        return &game::SmallChest::Attach(*chest.Instantiate(parent))->GetGameObject();
    });
    resources.RegisterTemplate(folder + "mysteryBoxElement",
                               [box = MysteryBoxElement()](engine::Transform* parent) {
                                   engine::GameObject* object = box.Instantiate(parent);
                                   ObjectItem* item = object->AddComponent<ObjectItem>();
                                   // Id and type differ from the template's name. SpawnContainer
                                   // sets neither, so the factory has to.
                                   item->Id("mysteryBox");
                                   item->Type("mysteryBox");
                                   return object;
                               });
}

} // namespace game
