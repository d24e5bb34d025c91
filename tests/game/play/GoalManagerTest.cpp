/*
 * Checks the row of goal cards from dealing to the last match, on a headless renderer and a small
 * made-up catalogue. Deal hands groups of goals to the manager, runtime.Advance lets the cards
 * slide and open, and Match takes collected items off their cards. Filled cards close, the row
 * moves up, and the next group follows until OnFinished fires. Tests read the outcome from the
 * manager's card lists, from the anchored positions, and from the counters raised by the two
 * callbacks. The loader, renderer and stage store are reached through global instances, which the
 * fixture installs and removes.
 */
#include "game/play/GoalManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Pool.h"
#include "engine/core/Runtime.h"
#include "engine/render/NullRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/ResLoader.h"
#include "game/data/StageManager.h"
#include "game/play/GoalItem.h"
#include "tests/game/data/TempContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::GameObject;

// Makes a fresh record on every call, so a test can tell by pointer whether the manager copied it
// or kept it.
std::shared_ptr<GoalMeta> Entry(const std::string& id, int count, std::optional<std::string> container = {}) {
    auto entry = std::make_shared<GoalMeta>();
    entry->id = id;
    entry->count = count;
    entry->container = std::move(container);
    return entry;
}

// Ids of the cards in the row, in slot order, with their anchored x; "" is the stand-by card.
struct Slot {
    std::string id;
    float x = 0;
    // Compares x exactly, without a tolerance, so a settled card must rest precisely on its slot.
    bool operator==(const Slot&) const = default;
};

// Lets a failed row comparison print readable slots, such as 'a'@145.
std::ostream& operator<<(std::ostream& out, const Slot& slot) {
    return out << "'" << slot.id << "'@" << slot.x;
}

// A row built by the factory over a catalogue of plain template objects; a fresh headless renderer.
class GoalManagerTest : public ::testing::Test {
  protected:
    // The resources reference points into content and the loader is built on it, so this order has
    // to match the order in which the members are declared.
    GoalManagerTest() : content("goal-cards"), resources(content.Res()), loader(resources, Catalogue()) {
        for (const ItemMeta& meta : loader.Items())
            if (meta.id != "ghost") // in the catalogue, but its template is missing
                resources.RegisterTemplate(meta.prefab, [](engine::Transform* parent) {
                    return GameObject::Create("item", parent);
                });
        // The loader and the renderer must be in place before the manager builds its row, because
        // dealing cards looks up items and draws pictures.
        ResLoader::SetInstance(&loader);
        engine::Renderer::SetInstance(&renderer);
        // Portraits are kept outside any one test, and their texture ids mean something only to
        // the renderer that made them. They are dropped at both ends of a test, while this
        // renderer is installed.
        GoalItem::ClearPortraits();
        canvas = GameObject::Create("Canvas");
        engine::RectTransform::Of(*canvas).SizeDelta({1080, 1920});
        manager = GoalManager::Build(*canvas, {0.5f, 1}, {0, -200});
        manager->OnFinished = [this] { ++finished; };
    }
    ~GoalManagerTest() override {
        // The tutorial test installs a store that is local to its body, so the global pointer is
        // reset here, before another test can read it.
        StageManager::SetInstance(nullptr);
        GoalItem::ClearPortraits();
        engine::Renderer::SetInstance(nullptr);
        ResLoader::SetInstance(nullptr);
    }

    // Id "a" gets the prefab path "Prefab/items/a" and the portrait path "Portraits/a". "ghost" is
    // listed like the rest, but the constructor registers no template for it.
    static std::vector<ItemMeta> Catalogue() {
        std::vector<ItemMeta> items;
        for (const char* id : {"a", "b", "c", "d", "ghost"})
            items.push_back(
                {id, std::string("Prefab/items/") + id, std::string("Portraits/") + id, "normal", {}});
        return items;
    }

    void Deal(std::vector<GoalList> goals) {
        manager->AddGoal(goals, [this] { ++opened; });
    }

    // Reads GoalCards, which includes the stand-by card, whereas Card searches GoalMaps, which
    // holds only cards with a goal.
    std::vector<Slot> Row() const {
        std::vector<Slot> row;
        for (GameObject* card : manager->GoalCards)
            row.push_back({card->GetComponent<GoalItem>()->Id(),
                           engine::RectTransform::Of(*card).AnchoredPosition().x});
        return row;
    }

    // Returns nullptr once a card has left the row, which the removal test uses as its proof.
    GoalItem* Card(const std::string& id) const {
        for (GoalItem* card : manager->GoalMaps)
            if (card->Id() == id)
                return card;
        return nullptr;
    }

    // Collects every item the live group still wants, then lets the cards close and the row settle.
    void FillGroup() {
        // A copy taken before the first match, since the manager's own answer shrinks as cards
        // fill up.
        std::vector<std::string> ids = manager->ActiveTarget();
        ASSERT_FALSE(ids.empty()) << "no open card to fill";
        // Amount is read once for each id, before its matches begin, so a card that wants 2 gets
        // exactly two Match calls.
        for (const std::string& id : ids)
            for (int left = Card(id)->Amount(); left > 0; --left)
                manager->Match(id);
        // The same wait also brings in the next group, so the caller finds a settled row
        // afterwards.
        runtime.Advance(kSettle);
    }

    // Simulated seconds. The tests count on this being enough to deal and open a whole row, or to
    // close one group and deal the next.
    static constexpr double kSettle = 2.0;

    // Members are destroyed in reverse order, so the runtime goes last. By then the destructor
    // body has already cleared the global pointers to the loader and the renderer.
    engine::Runtime runtime;
    engine::NullRenderer renderer;
    test::TempContent content;
    engine::Resources& resources;
    ResLoader loader;
    GameObject* canvas = nullptr;
    GoalManager* manager = nullptr;
    // Counts OnFinished calls. Tests that deal several times in a loop reset it for each case.
    int finished = 0;
    // Counts runs of the callback passed by Deal. A deal of several groups still raises it just
    // once.
    int opened = 0;
};

// Within a group, entries with the same id add up in the place of the first one: a 2, b 1, a 3
// becomes a 5, b 1. The container of the first "a" is kept although the second has none.
TEST_F(GoalManagerTest, EntriesOfOneIdMergeIntoOneCardPerGroup) {
    const std::vector<GoalList> goals{{Entry("a", 2, "smallChest"), Entry("b", 1), Entry("a", 3)},
                                      {Entry("a", 4)}};

    const std::vector<GoalList> merged = GoalManager::FormatGoals(goals);
    ASSERT_EQ(merged.size(), 2u);
    ASSERT_EQ(merged[0].size(), 2u);
    EXPECT_EQ(merged[0][0]->id, "a");
    EXPECT_EQ(merged[0][0]->count, 5);
    EXPECT_EQ(merged[0][0]->container, std::optional<std::string>("smallChest"));
    EXPECT_EQ(merged[0][1]->id, "b");
    EXPECT_EQ(merged[1][0]->count, 4) << "groups merge separately";
    EXPECT_EQ(goals[0][0]->count, 2) << "the level's own records stay as they are";
    // Compares the pointers: the merged entry is a new record even though it describes the same
    // item.
    EXPECT_NE(merged[0][0], goals[0][0]);

    // AddGoal merges in the same way, so 2 and 3 give a single card showing 5, and five matches
    // finish the level.
    Deal({{Entry("a", 2), Entry("a", 3)}});
    runtime.Advance(kSettle);
    ASSERT_EQ(manager->GoalMaps.size(), 1u);
    EXPECT_EQ(manager->GoalMaps[0]->Amount(), 5);
    EXPECT_EQ(manager->GoalMaps[0]->amount->Value(), "5");
    for (int i = 0; i < 5; ++i)
        manager->Match("a");
    runtime.Advance(kSettle);
    EXPECT_EQ(finished, 1);
}

TEST_F(GoalManagerTest, ItemsAreRefusedUntilTheirCardHasOpened) {
    Deal({{Entry("a", 2), Entry("b", 1)}});
    GoalItem* a = Card("a");
    ASSERT_NE(a, nullptr);

    // Dealt, still sliding in, then flipping open: not wanted yet, and a match changes nothing.
    bool sawOpening = false;
    // Goes one frame at a time so that the refusal is checked in every frame before the card
    // opens. Card b opens earlier, so the active list may already hold "b" while a is still shut.
    while (!a->IsOpen()) {
        EXPECT_FALSE(manager->IsTargetActived("a"));
        EXPECT_TRUE(manager->ActiveTarget().empty() ||
                    manager->ActiveTarget() == std::vector<std::string>{"b"});
        manager->Match("a");
        EXPECT_EQ(a->Amount(), 2);
        // Seeing the Open state while IsOpen is still false shows that a card counts as open only
        // after its animation has played, not when it starts.
        sawOpening |= a->animator->IsInState("Open");
        runtime.Step();
        // A limit on frames turns a card that never opens into a failure instead of an endless
        // loop.
        ASSERT_LT(runtime.TimeState().frameCount, 600) << "the card never opened";
    }
    EXPECT_TRUE(sawOpening);
    EXPECT_TRUE(Card("b")->IsOpen()) << "the rightmost card is dealt first";
    EXPECT_EQ(opened, 1) << "the first card to arrive opens last and carries the row's callback";
    EXPECT_TRUE(manager->IsTargetActived("a"));
    EXPECT_FALSE(manager->IsTargetActived("c"));
    // The list follows the slots from left to right, although b opened before a.
    EXPECT_EQ(manager->ActiveTarget(), (std::vector<std::string>{"a", "b"}));

    manager->Match("c"); // nobody wants it
    manager->Match("a");
    EXPECT_EQ(a->Amount(), 1);
    manager->Match("b");
    // b wanted a single item. It stops being a target within the Match call itself, before any
    // time passes and before the card has left the row.
    EXPECT_FALSE(manager->IsTargetActived("b")) << "a full card is closing";
    EXPECT_EQ(manager->ActiveTarget(), std::vector<std::string>{"a"});
    runtime.Advance(kSettle);
    EXPECT_EQ(opened, 1);
    // Card a still wants one item, so the level is not finished.
    EXPECT_EQ(finished, 0);
}

// One table row of the dealing test. Groups and rows must have the same length, because the loop
// reads both with one index.
struct DealCase {
    std::string name;
    std::vector<std::vector<std::string>> groups; // one item of each id
    std::vector<std::vector<Slot>> rows;          // the settled row after each group is dealt
};

TEST_F(GoalManagerTest, GroupsAreDealtOneAfterTheOther) {
    // Slots lie 145 apart. While another group is still to come, the stand-by card holds slot 0
    // and the goals start at 145, so a, b sit at 145 and 290. The last group has no successor and
    // starts at 0, so c, d sit at 0 and 145.
    const std::vector<DealCase> cases{
        {"one group", {{"a", "b", "c"}}, {{{"a", 0}, {"b", 145}, {"c", 290}}}},
        {"two groups", {{"a", "b"}, {"c", "d"}}, {{{"", 0}, {"a", 145}, {"b", 290}}, {{"c", 0}, {"d", 145}}}},
        {"three groups",
         {{"a"}, {"b", "c"}, {"d"}},
         {{{"", 0}, {"a", 145}}, {{"", 0}, {"b", 145}, {"c", 290}}, {{"d", 0}}}},
    };
    for (const DealCase& test : cases) {
        SCOPED_TRACE(test.name);
        finished = 0;
        opened = 0;
        std::vector<GoalList> goals;
        for (const auto& ids : test.groups) {
            goals.emplace_back();
            for (const std::string& id : ids)
                goals.back().push_back(Entry(id, 1));
        }
        Deal(goals);
        // Taken before any time passes, so that later rounds can compare against the object that
        // was there from the start.
        GameObject* standBy = test.groups.size() > 1 ? manager->GoalCards.front() : nullptr;
        // All cards start on the deck at slot 0; the rightmost leaves first, the next 0.1 s later.
        runtime.Advance(0.15);
        const std::vector<Slot> dealing = Row();
        EXPECT_GT(dealing.back().x, 0);
        // In a row of two cards, the second from the right is the stand-by card, which rests at 0
        // anyway, so the check would show nothing there.
        if (dealing.size() >= 3) {
            EXPECT_EQ(dealing[dealing.size() - 2].x, 0);
        }
        runtime.Advance(kSettle);
        EXPECT_EQ(opened, 1);

        for (size_t group = 0; group < test.rows.size(); ++group) {
            SCOPED_TRACE("group " + std::to_string(group));
            EXPECT_EQ(manager->GoalIndex, static_cast<int>(group));
            EXPECT_EQ(Row(), test.rows[group]);
            EXPECT_EQ(manager->ActiveTarget(), test.groups[group]);
            if (standBy) {
                // This holds for the last group as well, where the front card carries a real id.
                // The stand-by object itself has then become the first goal card.
                EXPECT_EQ(manager->GoalCards.front(), standBy) << "the stand-by card stays the same object";
            }
            // Checked before every group is filled, which shows that finishing an earlier group
            // does not end the level.
            EXPECT_EQ(finished, 0);
            FillGroup();
        }
        EXPECT_TRUE(manager->GoalMaps.empty());
        EXPECT_TRUE(manager->GoalCards.empty());
        // Time beyond the last card's leaving would reveal a second OnFinished or a late opening
        // callback.
        runtime.Advance(kSettle);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(opened, 1);
    }
}

TEST_F(GoalManagerTest, RemovedCardsCloseTheGapFromTheRight) {
    struct Case {
        std::string name;
        std::vector<GoalList> goals;
        std::vector<Slot> after;
    };
    // Taking b out moves c one slot to the left and leaves a where it was. Alone, c goes from 290
    // to 145. With the stand-by card at slot 0, the row starts one slot further right and c goes
    // from 435 to 290.
    const std::vector<Case> cases{
        {"single group", {{Entry("a", 1), Entry("b", 1), Entry("c", 1)}}, {{"a", 0}, {"c", 145}}},
        {"more groups follow",
         {{Entry("a", 1), Entry("b", 1), Entry("c", 1)}, {Entry("d", 1)}},
         {{"", 0}, {"a", 145}, {"c", 290}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The second case is dealt over the a and c left by the first, so it also relies on
        // AddGoal replacing the old row.
        Deal(test.goals);
        runtime.Advance(kSettle);
        // Both objects are fetched while their cards are in the row. Card("b") finds nothing
        // later, yet the test still has to see that b was switched off.
        GameObject* b = &Card("b")->GetGameObject();
        GameObject* c = &Card("c")->GetGameObject();
        const float cBefore = engine::RectTransform::Of(*c).AnchoredPosition().x;
        manager->Match("b");
        // The gap closes only once b has finished closing and left the list. Waiting for that
        // moment lets the next check catch c in motion, 0.05 s later.
        ASSERT_TRUE(runtime.AdvanceUntil([this] { return manager->GoalMaps.size() == 2; }, kSettle));
        runtime.Advance(0.05);
        EXPECT_LT(engine::RectTransform::Of(*c).AnchoredPosition().x, cBefore)
            << "the nearest card moves first";
        runtime.Advance(kSettle);
        EXPECT_EQ(Row(), test.after);
        EXPECT_FALSE(b->ActiveSelf());
        EXPECT_EQ(Card("b"), nullptr);
        EXPECT_EQ(manager->ActiveTarget(), (std::vector<std::string>{"a", "c"}));
    }
}

// Leaving must not depend on a card standing still. With a gone, c is on its way from 290 to 145
// when its only item arrives. It still has to go, and b has to end at 0.
TEST_F(GoalManagerTest, ACardFilledWhileSlidingStillLeaves) {
    Deal({{Entry("a", 1), Entry("b", 1), Entry("c", 1)}});
    runtime.Advance(kSettle);
    manager->Match("a");
    ASSERT_TRUE(runtime.AdvanceUntil([this] { return manager->GoalMaps.size() == 2; }, kSettle));
    // b and c now slide left; c fills up before its slide ends.
    manager->Match("c");
    runtime.Advance(kSettle);
    EXPECT_EQ(Row(), (std::vector<Slot>{{"b", 0}}));
    EXPECT_EQ(manager->ActiveTarget(), std::vector<std::string>{"b"});
}

TEST_F(GoalManagerTest, DealingAgainStartsFromAnEmptyRow) {
    Deal({{Entry("a", 1)}, {Entry("b", 1)}});
    // One frame is enough to start the first deal but not to open a card, so its callback is still
    // pending when the second deal arrives.
    runtime.Step();
    int firstOpened = 0;
    // A separate counter shows which deal's callback ran.
    manager->AddGoal({{Entry("c", 1), Entry("d", 1)}}, [&firstOpened] { ++firstOpened; });
    // Read before any time passes, so AddGoal itself takes the old cards out. The two children are
    // c and d, since a single group needs no stand-by card.
    EXPECT_EQ(manager->Items->GetTransform().ChildCount(), 2) << "the old cards left the row at once";
    runtime.Advance(kSettle);
    EXPECT_EQ(opened, 0) << "the earlier deal's opening never comes";
    EXPECT_EQ(firstOpened, 1);
    EXPECT_EQ(Row(), (std::vector<Slot>{{"c", 0}, {"d", 145}}));

    manager->Clear();
    EXPECT_TRUE(manager->GoalMaps.empty());
    EXPECT_TRUE(manager->GoalCards.empty());
    EXPECT_EQ(manager->Items->GetTransform().ChildCount(), 0);
    // With the row cleared, a match has no card to reach and must not count as finishing the
    // level.
    manager->Match("c");
    runtime.Advance(kSettle);
    EXPECT_EQ(finished, 0);
}

TEST_F(GoalManagerTest, CardPicturesAreRenderedOncePerItem) {
    Deal({{Entry("a", 1), Entry("b", 1), Entry("ghost", 1)}});
    // Read straight after dealing, with no time advanced, so the pictures already exist when the
    // cards are dealt.
    const engine::Image* a = Card("a")->preview;
    const engine::Image* b = Card("b")->preview;
    EXPECT_TRUE(a->Enabled());
    EXPECT_NE(a->Texture(), 0u);
    EXPECT_NE(a->Texture(), b->Texture());
    EXPECT_EQ(renderer.TextureSize(a->Texture()), glm::ivec2(GoalItem::kPortraitSize));
    EXPECT_FALSE(Card("ghost")->preview->Enabled()) << "an item without a template shows no picture";
    EXPECT_EQ(engine::Pool::Main().Idle("a"), 1u) << "the pictured instance goes back to the pool";

    // In the second deal a waits in the second group and gets its card only after b is filled. The
    // same texture id and still one idle instance show that the picture was reused and not drawn
    // again.
    const engine::TextureId first = a->Texture();
    Deal({{Entry("b", 2)}, {Entry("a", 1)}});
    runtime.Advance(kSettle);
    FillGroup();
    EXPECT_EQ(Card("a")->preview->Texture(), first);
    EXPECT_EQ(engine::Pool::Main().Idle("a"), 1u);
}

} // namespace
} // namespace game

namespace game {
namespace {

TEST_F(GoalManagerTest, TheFirstLevelPointsTheTutorialAtTheLastCardOnce) {
    // Two levels are written because the test starts at stage 1 and later moves on to stage 2.
    for (const char* stage : {"0001", "0002"})
        content.Write(
            std::string("Json/level/levels/easy/Level") + stage,
            R"({"duration": 60, "quantity": 1, "badge": "", "goals": [[{"id": "a"}]], "board": []})");
    // An empty store puts the StageManager at stage 1, the only stage here at which the tutorial
    // should appear.
    auto settings = engine::SettingsStore::InMemory();
    StageManager store(*settings, resources);
    StageManager::SetInstance(&store);
    ASSERT_EQ(store.Stage(), 1);
    std::vector<glm::vec3> shown;
    // Collects the positions the tutorial is given, so both the number of calls and the place can
    // be checked.
    manager->GoalCardTutorial = [&shown](const glm::vec3& position) { shown.push_back(position); };

    const std::vector<GoalList> goals{{Entry("a", 1)}, {Entry("b", 1), Entry("c", 1)}};
    Deal(goals);
    // Too short for the last card to reach its slot. The abandoned deal must not show the tutorial
    // as well, so exactly one position is expected after the second one.
    runtime.Advance(0.05);
    Deal(goals); // a restart before the first deal was laid out
    runtime.Advance(kSettle);
    ASSERT_EQ(shown.size(), 1u);
    // Two groups put the stand-by card in front of "a", so the last card of the row is "a" itself.
    const glm::vec3 last = engine::RectTransform::Of(*manager->GoalCards.back()).WorldPosition();
    EXPECT_NEAR(shown[0].x, last.x, 1e-3f)
        << "the last card had reached its slot when the tutorial was shown";
    EXPECT_NEAR(shown[0].y, last.y, 1e-3f);

    store.NextStage();
    ASSERT_EQ(store.Stage(), 2);
    Deal(goals);
    runtime.Advance(kSettle);
    EXPECT_EQ(shown.size(), 1u) << "later levels show no goal-card tutorial";
}

} // namespace
} // namespace game
