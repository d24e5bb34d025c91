/*
 * Checks two ways in which a level's closed containers give up their items: a small chest opened
 * by a key, and mystery boxes reported one after another. Success is read from the items on the
 * board and from generator.Level->Container, which is empty once the last contents are out. The
 * chest test depends on its order: the chest settles, the key is matched over it, the release
 * starts the turn, the contents come out, and the chest returns to the pool.
 */
#include "tests/game/board/MatchFixture.h"

#include "game/board/SmallChest.h"

#include <cmath>

namespace board_test {
namespace {

using game::ObjectItem;
using game::SmallChest;

class SmallChestTest : public MatchFixture {
  protected:
    // A chest from the pool, as the board generator places it.
    SmallChest* PlaceChest() {
        engine::GameObject* object = engine::Pool::Main().Spawn(
            "smallChest",
            [](engine::Transform* parent) {
                engine::GameObject* chest = engine::GameObject::Create("smallChest", parent);
                engine::GameObject* body = engine::GameObject::Create("part0", &chest->GetTransform());
                body->GetTransform().LocalScale({1.8f, 0.6f, 1.2f});
                body->AddComponent<engine::MeshRenderer>("box", glm::vec4(1));
                SmallChest::Attach(*chest);
                return chest;
            },
            &board->GetTransform());
        object->GetTransform().Position(SmallChest::kPosition);
        return object->GetComponent<SmallChest>();
    }

    // An item as the finger holds it: at the drag height, kinematic, passing through others.
    ObjectItem* Held(const std::string& id, const glm::vec3& position) {
        ObjectItem* item = Spawn(id);
        // Sets the state of a drag by hand, so no pointer has to be fed and the item stays exactly
        // where it is put.
        item->isDraging = true;
        item->rigidBody->IsKinematic(true);
        item->rigidBody->UseGravity(false);
        item->SetTrigger(true);
        item->GetTransform().Position(position);
        return item;
    }
};

TEST_F(SmallChestTest, TheKeyOpensTheChestAndItsContentsJumpOut) {
    LevelWithBoard({Entry("pear", 4, "smallChest")});
    SmallChest* chest = PlaceChest();
    runtime.Advance(0.2);
    EXPECT_FALSE(chest->BoxCollider->IsTrigger()) << "solid while the pile settles";
    EXPECT_FLOAT_EQ(chest->CapsuleCollider->Radius(), SmallChest::kOpenRadius);
    // Makes one second in all, by which time the box must let items through and the capsule must
    // have its settled radius.
    runtime.Advance(0.8);
    EXPECT_TRUE(chest->BoxCollider->IsTrigger());
    EXPECT_FLOAT_EQ(chest->CapsuleCollider->Radius(), SmallChest::kSettledRadius);

    // Both are held over the chest in the same step, mirrored in x at the same height, so only the
    // kind of item can explain why just one matches.
    ObjectItem* apple = Held("apple", {0.3f, 2.5f, 1});
    ObjectItem* key = Held("chestKeyS", {-0.3f, 2.5f, 1});
    runtime.Step();
    EXPECT_FALSE(apple->IsMatch()) << "only the key counts over the chest";
    ASSERT_TRUE(key->IsMatch());
    const glm::vec3 place = chest->key->GetTransform().Position() + SmallChest::kKeyPlaceOffset;
    EXPECT_NEAR(glm::distance(key->placePos, place), 0, 1e-4f);

    key->FlipInMatchPreview(); // the release over the chest
    runtime.Advance(0.2);
    EXPECT_FALSE(key->GetGameObject().ActiveSelf()) << "the key item went back to the pool";
    // This is the chest's own key, a different object from the item: it shows while the lock turns
    // and is hidden again when the chest opens.
    EXPECT_TRUE(chest->key->ActiveSelf());
    EXPECT_TRUE(OnBoard("pear").empty()) << "still locked while the key turns";

    ASSERT_TRUE(runtime.AdvanceUntil([&] { return !OnBoard("pear").empty(); }, 1.0))
        << "the key never opened it";
    EXPECT_EQ(OnBoard("pear").size(), 4u);
    EXPECT_FALSE(chest->Chest->ActiveSelf());
    EXPECT_FALSE(chest->key->ActiveSelf());
    EXPECT_TRUE(generator.Level->Container.empty()) << "the chest's contents are out";
    runtime.Advance(SmallChest::kReturnDelay + 0.1);
    EXPECT_FALSE(chest->GetGameObject().ActiveSelf()) << "the chest went back to the pool";
}

TEST_F(SmallChestTest, EachMysteryBoxOpensTheNextContainerOutOfTheHole) {
    LevelWithBoard({Entry("pear", 3, "mysteryBox1"), Entry("clock", 2, "mysteryBox2")});
    DealAndOpen();

    // The first box has to open the first container only, so the clocks must still be missing
    // after it.
    Report(Spawn("mysteryBox"));
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return !OnBoard("pear").empty(); }, 1.0))
        << "the box never opened";
    EXPECT_EQ(OnBoard("pear").size(), 3u);
    EXPECT_TRUE(OnBoard("clock").empty());
    runtime.Advance(0.3); // the launch
    // Once launched, the pears lie on a half ring around the hole. The added 0.1 and 0.2 leave
    // room for what physics moves after the landing.
    for (ObjectItem* pear : OnBoard("pear")) {
        const glm::vec3 p = pear->GetTransform().Position();
        EXPECT_LE(std::abs(p.z), 0.8f + 0.1f);
        EXPECT_LE(p.y, 1.1f + 0.1f) << "the half ring is cut off at 1.1";
        EXPECT_LE(std::hypot(p.x, p.y), 3.2f + 0.2f);
    }
    EXPECT_EQ(game::MonoUtils::StarReward, 0) << "the box itself counts nowhere";

    // The second box takes the next container in line, and with that the list is empty.
    Report(Spawn("mysteryBox"));
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return !OnBoard("clock").empty(); }, 1.0));
    EXPECT_EQ(OnBoard("clock").size(), 2u);
    EXPECT_TRUE(generator.Level->Container.empty());
}

} // namespace
} // namespace board_test
