#include "tests/game/board/ItemFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/board/ItemReach.h"
#include "game/ui/SceneKit.h"

namespace board_test {
namespace {

using game::ItemReach;

struct ReachCase {
    const char* name;
    glm::vec3 position;
    bool covered; // a larger box is put right over the item
    ItemReach::Blocked expected;
    const char* reason; // what the error says after "item <uid> "
};

class ItemReachTest : public ItemFixture, public ::testing::WithParamInterface<ReachCase> {};

// A finger can touch an item only on the screen, clear of the interface, where the item is the
// first thing under it. The top bar covers the screen's top 420 of 1920 units: z above 4.275.
TEST_P(ItemReachTest, AnItemIsTouchedOnlyWhereAFingerWould) {
    const ReachCase c = GetParam();
    engine::GameObject& canvas = game::kit::RootCanvas("Canvas")->GetGameObject();
    game::kit::Panel(canvas, "TopBar", {0.5f, 1}, {0, -210}, {1080, 420}, {0, 0, 0, 1},
                     engine::UiShape::Rect);
    game::ObjectItem* item = SpawnItem(c.position);
    item->rigidBody->IsKinematic(true); // stays where the case puts it
    game::ObjectItem* cover = nullptr;
    if (c.covered) {
        cover = SpawnItem(c.position + glm::vec3(0, 1, 0));
        cover->GetTransform().LocalScale(glm::vec3(3));
        cover->rigidBody->IsKinematic(true);
    }
    Step();

    const ItemReach reach = ItemReach::Of(*item);
    EXPECT_EQ(reach.blocked, c.expected);
    EXPECT_EQ(reach.reachable, c.expected == ItemReach::Blocked::None);
    const std::string uid = std::to_string(item->GetGameObject().InstanceId());
    std::string reason = c.reason[0] ? "item " + uid + " " + c.reason : "";
    if (cover) {
        EXPECT_EQ(reach.coveredBy, cover->GetGameObject().InstanceId());
        reason = "item " + uid + " is covered by another item (uid " +
                 std::to_string(cover->GetGameObject().InstanceId()) + ", cube)";
    }
    EXPECT_EQ(reach.Reason(*item), reason);
    if (reach.reachable) {
        // The point found lies on the item, on the screen and below the bar.
        const glm::vec2 centre = ScreenPoint(item->GetTransform().Position());
        EXPECT_LT(glm::distance(reach.screen, centre), 0.5f * kItemSize * 1920 / 12 * 1.5f);
        EXPECT_GE(reach.screen.x, 0);
        EXPECT_LT(reach.screen.y, 1920 - 420);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, ItemReachTest,
    ::testing::Values(
        ReachCase{"InTheOpen", {0.5f, 0.25f, 1}, false, ItemReach::Blocked::None, ""},
        ReachCase{"HalfUnderTheBar", {0, 0.25f, 4.3f}, false, ItemReach::Blocked::None, ""},
        ReachCase{"UnderTheBar",
                  {-1, 0.25f, 5.5f},
                  false,
                  ItemReach::Blocked::UnderInterface,
                  "is under the interface"},
        ReachCase{"OffTheScreen", {6, 0.25f, 0}, false, ItemReach::Blocked::OffScreen, "is off the screen"},
        ReachCase{"UnderAnother", {1, 0.25f, 0}, true, ItemReach::Blocked::Covered, ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace board_test
