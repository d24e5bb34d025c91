/*
 * Builds a small playable match zone in code and gives tests the steps to drive it. The
 * constructor installs the global instances, registers a template for each catalogue item, creates
 * the scene objects and wires the match panel to them; the destructor takes the global state back.
 * A test first sets a level, then deals its goal card and waits for it to open, spawns items and
 * reports them to the panel. Results show only after the runtime has been advanced, and are read
 * from the items, the goal card and the global star count.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Pool.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/board/GeneratorObject.h"
#include "game/board/HoleManager.h"
#include "game/board/MatchPanel.h"
#include "game/board/ObjectItem.h"
#include "game/board/Utils.h"
#include "game/data/MonoUtils.h"
#include "game/data/ResLoader.h"
#include "game/data/UBus.h"
#include "game/play/CountDown.h"
#include "game/play/ExtraTime.h"
#include "game/play/GoalItem.h"
#include "game/play/GoalManager.h"
#include "game/play/RewardStar.h"
#include "game/ui/SceneKit.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace board_test {

// The level scene's match zone in miniature: the straight-down camera, a floor, a board container
// at the origin, the hole with its doors, the zone's trigger volume around it, the goal row and the
// timer on a canvas, and a catalogue of plain box items of every kind.
class MatchFixture : public ::testing::Test {
  protected:
    static constexpr glm::vec3 kHolePosition{0, 0, -2.5f};
    static constexpr double kJudged = 1.5; // a report is collected or pushed back well within this
    static constexpr double kCardsOpen = 2.0;

    // The resources are declared before the loader and so exist when the loader is built from
    // them.
    MatchFixture() : resources(HH_TEST_CONTENT_DIR), loader(resources, Catalogue()) {
        engine::Random::Seed(97531);
        engine::Resources::SetInstance(&resources);
        game::ResLoader::SetInstance(&loader);
        engine::Renderer::SetInstance(&renderer);
        game::GoalItem::ClearPortraits();
        game::MonoUtils::StarReward = 0;
        game::Utils::IsPlay = true;
        // Each factory captures its own copy of the item's data, because it is called long after
        // the loop variable is gone.
        for (const game::ItemMeta& meta : loader.Items())
            resources.RegisterTemplate(meta.prefab, [meta](engine::Transform* parent) {
                engine::GameObject* object = engine::GameObject::Create(meta.id, parent);
                object->AddComponent<engine::BoxCollider>()->Size(glm::vec3(0.4f));
                object->AddComponent<engine::Rigidbody>();
                auto* item = object->AddComponent<game::ObjectItem>();
                item->Id(meta.id);
                item->Type(meta.type.value_or(""));
                return object;
            });

        engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
        // Turned 90 degrees about x, the camera looks straight down from y = 20. An orthographic
        // size of 6 shows 12 units of z around 0.9, from -5.1 to 6.9, which takes in both the hole
        // at -2.5 and the spawn row at 2.
        cameraObject->GetTransform().Position({0, 20, 0.9f});
        cameraObject->GetTransform().EulerAngles({90, 0, 0});
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->Orthographic(true);
        camera->OrthographicSize(6);
        camera->NearClipPlane(0.1f);
        camera->FarClipPlane(40);
        camera->IsMain(true);

        engine::GameObject* floor = engine::GameObject::Create("Floor");
        // The box is 1 thick and centred at -0.5, which puts the floor's surface at y = 0.
        floor->GetTransform().Position({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->Size({20, 1, 20});

        board = engine::GameObject::Create("Board");
        // The generator is shared by the whole process and outlives this board, so the destructor
        // has to take the container away again.
        generator.Container(&board->GetTransform());

        canvas = game::kit::RootCanvas("Canvas");
        goals = game::GoalManager::Build(canvas->GetGameObject(), {0.5f, 1}, {0, -200});
        timer = game::CountDown::Build(canvas->GetGameObject());
        timer->Duration(600); // a shown timer with no time left would keep items out of the zone
        starTarget = game::kit::RootCanvas("Banner");

        hole = engine::GameObject::Create("Hole");
        hole->GetTransform().Position(kHolePosition);
        // The doors nearly meet over the middle: the left one is 0.75 wide around x = -0.4 and so
        // spans -0.775 to -0.025, and the right one mirrors it. Tests look them up by these names.
        for (const auto& [name, x] : {std::pair{"DoorLeft", -0.4f}, std::pair{"DoorRight", 0.4f}}) {
            engine::GameObject* door = engine::GameObject::Create(name, &hole->GetTransform());
            door->GetTransform().LocalPosition({x, 0.05f, 0});
            door->GetTransform().LocalScale({0.75f, 0.03f, 1.3f});
            door->AddComponent<engine::MeshRenderer>("box", glm::vec4(1));
        }
        ejectEffect = engine::GameObject::Create("EjectEffect", &hole->GetTransform());
        // Starts hidden, so a test that finds it active knows an item was pushed back with the
        // effect.
        ejectEffect->SetActive(false);
        holeManager = game::HoleManager::Build(*hole, nullptr, ejectEffect);

        engine::GameObject* zone = engine::GameObject::Create("MatchPanel");
        zone->Layer(engine::Layers::IgnoreRaycast);
        // The volume stands upright and reaches at least 3.5 units up and down from y = 1.6, so it
        // holds items in the air above the hole as well as those near the floor. As a trigger it
        // notices bodies without pushing them.
        zone->GetTransform().Position(kHolePosition + glm::vec3(0, 1.6f, 0));
        auto* volume = zone->AddComponent<engine::CapsuleCollider>();
        volume->Radius(0.8f);
        volume->Height(7);
        volume->Direction(1);
        volume->IsTrigger(true);
        magnet = engine::GameObject::Create("MagnetEffect");
        magnet->GetTransform().Position(kHolePosition + glm::vec3(0, 2.5f, 0));
        magnet->SetActive(false);
        effects = engine::GameObject::Create("Effects");

        // Build receives only the zone and the hole manager. The panel's other partners are plain
        // fields and have to be set before the first item is reported.
        panel = game::MatchPanel::Build(*zone, *holeManager);
        panel->goalManager = goals;
        panel->CountDown = timer;
        panel->MagnetEffect = magnet;
        panel->EffectsContainer = &effects->GetTransform();
        panel->StarTarget = &engine::RectTransform::Of(starTarget->GetGameObject());
        panel->rewardStar = {game::RewardStar::kTemplateName,
                             [](engine::Transform* parent) { return game::RewardStar::Make(parent); }};
        panel->ExtraTimePrefab = {game::ExtraTime::kTemplateName,
                                  game::ExtraTime::Template(timer->Icon.Get())};
        panel->lightningPrefab = game::MatchPanel::BurstEffect("Lightning", glm::vec4(1, 1, 0, 1));
        panel->lightningCloundPrefab = game::MatchPanel::BurstEffect("LightningCloud", glm::vec4(0.6f));
        panel->EnlargePrefab = game::MatchPanel::BurstEffect("Enlarge", glm::vec4(0, 1, 0, 1));
    }

    // Undoes the global state that would otherwise leak into the next test. This body runs before
    // the members are destroyed, so the global instances are cleared while the objects they point
    // to still exist.
    ~MatchFixture() override {
        generator.Level = nullptr;
        generator.Container(nullptr);
        game::GoalItem::ClearPortraits();
        game::MonoUtils::StarReward = 0;
        game::MonoUtils::HoleTarget = nullptr;
        game::Utils::IsPlay = true;
        game::UBus::Clear();
        engine::Renderer::SetInstance(nullptr);
        game::ResLoader::SetInstance(nullptr);
        engine::Resources::SetInstance(nullptr);
    }

    // Static, because the constructor calls it while the members are still being initialised. The
    // prefab path is built from the id in the same form that Spawn uses, so an item must be listed
    // here before a test can spawn it.
    static std::vector<game::ItemMeta> Catalogue() {
        std::vector<game::ItemMeta> items;
        for (const auto& [id, type] :
             std::vector<std::pair<std::string, std::string>>{{"apple", "normal"},
                                                              {"pear", "normal"},
                                                              {"chestKeyS", "key"},
                                                              {"clock", "clock"},
                                                              {"lightning", "lightningBolt"},
                                                              {"enlarger", "enlarger"},
                                                              {"mysteryBox", "mysteryBox"}})
            items.push_back({id, "Prefab/items/" + id, "Portraits/" + id, type, std::nullopt});
        return items;
    }

    static std::shared_ptr<game::GoalMeta> Entry(const std::string& id, int count,
                                                 std::optional<std::string> container = {}) {
        auto entry = std::make_shared<game::GoalMeta>();
        entry->id = id;
        entry->count = count;
        entry->container = std::move(container);
        return entry;
    }

    // A level wanting goalCount apples, with decoys on the board; no goal card dealt yet.
    void Level(int goalCount, const std::map<std::string, int>& decoys) {
        // The decoys are only listed in the level; nothing lies on the board until a test calls
        // Spawn. The goals hold one inner list with one entry, which makes a single apple card.
        auto level = std::make_shared<game::Level>();
        level->stage = 5;
        for (const auto& [id, count] : decoys)
            level->board.push_back(Entry(id, count));
        level->goals = {{Entry("apple", goalCount)}};
        // Comes after both lists are filled, so that it sees the complete level.
        level->AllocateTag();
        generator.Level = level;
    }

    // A level wanting one apple whose board holds entries (in containers or not).
    void LevelWithBoard(game::GoalList entries) {
        auto level = std::make_shared<game::Level>();
        level->stage = 5;
        level->board = std::move(entries);
        level->goals = {{Entry("apple", 1)}};
        level->AllocateTag();
        generator.Level = level;
    }

    // Active board items with this id.
    std::vector<game::ObjectItem*> OnBoard(const std::string& id) const {
        std::vector<game::ObjectItem*> found;
        for (game::ObjectItem* item : generator.BoardItems())
            if (item->Id() == id)
                found.push_back(item);
        return found;
    }

    // Needs a level to be set first, since it reads the goals through the generator. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    void DealAndOpen() {
        goals->AddGoal(generator.Level->goals, {});
        runtime.Advance(kCardsOpen);
        ASSERT_TRUE(goals->IsTargetActived("apple")) << "the apple card never opened";
    }

    // An item lying on the board, away from the hole.
    game::ObjectItem* Spawn(const std::string& id, float x = 0) {
        engine::GameObject* object = engine::Pool::Main().Spawn("Prefab/items/" + id, &board->GetTransform());
        // The position is set on each spawn because a pooled object may be a reused one. At z = 2
        // the item lies 4.5 units from the hole, and its box of 0.4 starts 0.1 above the floor.
        object->GetTransform().Position({x, 0.3f, 2});
        return object->GetComponent<game::ObjectItem>();
    }

    // As the zone sees a release: the item in the preview above the hole reports.
    void Report(game::ObjectItem* item) {
        // Match has to come first, as it puts the item into the state in which the panel receives
        // it. The panel is then called directly, so neither a finger nor the trigger volume takes
        // part.
        item->Match(true, kHolePosition);
        panel->HandleFinished(item, true);
    }

    // A collected item is switched off and not destroyed, so its pointer can still be read. The
    // flag does not tell why: an item struck by lightning, or switched off by the test itself,
    // counts as collected too.
    static bool Collected(const game::ObjectItem* item) { return !item->GetGameObject().ActiveSelf(); }

    // Gives the number still wanted: a card for 2 apples reads 1 after one is collected. With no
    // card dealt it gives -1, which cannot be confused with a card that has reached 0.
    int AppleCard() const { return goals->GoalMaps.empty() ? -1 : goals->GoalMaps.front()->Amount(); }

    // Declared first, so the runtime exists before the constructor creates any object and is
    // destroyed after the other members.
    engine::Runtime runtime;
    engine::NullRenderer renderer;
    engine::Resources resources;
    game::ResLoader loader;
    game::GeneratorObject& generator = game::GeneratorObject::Instance();
    // These pointers refer to objects in the scene; the fixture does not delete them.
    engine::GameObject* board = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::Canvas* starTarget = nullptr;
    game::GoalManager* goals = nullptr;
    game::CountDown* timer = nullptr;
    engine::GameObject* hole = nullptr;
    engine::GameObject* ejectEffect = nullptr;
    engine::GameObject* magnet = nullptr;
    engine::GameObject* effects = nullptr;
    game::HoleManager* holeManager = nullptr;
    game::MatchPanel* panel = nullptr;
};

} // namespace board_test
