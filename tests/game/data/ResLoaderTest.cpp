/*
 * Checks how the catalogue is read into tag pools, how a level's tag texts are replaced by
 * concrete item ids, and how templates are found and preloaded. The catalogue is read when a
 * ResLoader is constructed, so content is written first and a changed catalogue needs a new
 * loader. Many checks compare the whole recent log, which makes both an unexpected line and a lost
 * one a failure. Faults in content are logged and, where a goal is affected, recorded in the
 * level; they do not stop the loader.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/data/ResLoader.h"
#include "tests/game/data/TempContent.h"

namespace {

using engine::Log;
using game::GoalList;
using game::GoalMeta;
using game::Level;
using game::ResLoader;
using game::test::LogHas;
using game::test::TempContent;

std::vector<std::string> Ids(const std::vector<const game::ItemMeta*>& pool) {
    std::vector<std::string> ids;
    for (const auto* item : pool) {
        ids.push_back(item->id);
    }
    return ids;
}

// Makes a new object on each call, so resolving the id of one entry cannot change another entry
// with the same text.
std::shared_ptr<GoalMeta> Entry(std::string id, std::optional<std::string> container = std::nullopt) {
    auto meta = std::make_shared<GoalMeta>();
    meta->id = std::move(id);
    meta->container = std::move(container);
    return meta;
}

class ResLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_content.Write("Json/level/Items", game::test::kCatalogue);
        m_loader = std::make_unique<ResLoader>(m_content.Res());
        // The log is shared by the whole process; lines left by earlier tests would break the
        // comparisons of the full log.
        Log::ClearRecent();
    }

    TempContent m_content{"resloader"};
    std::unique_ptr<ResLoader> m_loader;
};

TEST_F(ResLoaderTest, PoolsFollowCatalogueOrder) {
    // The pools overlap: plate is in both, while cup can be reached only through its tag. The key
    // is the bare tag, without the "!" that level texts put before it.
    const auto& pools = m_loader->TagsMaps();
    EXPECT_EQ(Ids(pools.at("?")), (std::vector<std::string>{"apple", "pear", "chestKeyS", "plate", "lamp"}));
    EXPECT_EQ(Ids(pools.at("kitchen")), (std::vector<std::string>{"cup", "plate"}));
    EXPECT_EQ(pools.size(), 2u) << "specials without tags are in no pool";
    EXPECT_TRUE(m_loader->CatalogueLoaded());
}

TEST_F(ResLoaderTest, KindsOfItems) {
    // An empty type does not settle whether an item is special: plate and box both have none, yet
    // only box is special. An unknown id gets the plain answers instead of an error.
    const std::map<std::string, std::pair<std::string, bool>> cases{
        // id -> (GetResType, IsSpecialItem)
        {"apple", {"normal", false}}, {"chestKeyS", {"key", false}}, {"clock", {"clock", true}},
        {"plate", {"", false}},       {"box", {"", true}},           {"unknown", {"", false}},
    };
    for (const auto& [id, expected] : cases) {
        EXPECT_EQ(m_loader->GetResType(id), expected.first) << id;
        EXPECT_EQ(m_loader->IsSpecialItem(id), expected.second) << id;
    }
}

TEST_F(ResLoaderTest, GetIdByTag) {
    struct Case {
        std::string tag;
        int position;
        std::string id;
    };
    // Positions count from 0, so "!kitchen" at 1 is the second of cup and plate. A text that names
    // no tag comes back unchanged whatever the position, even when no such item exists.
    const std::vector<Case> cases{
        {"apple", 4, "apple"},
        {"nothing", 0, "nothing"},
        {"?", 0, "apple"},
        {"?", 3, "plate"},
        {"!kitchen", 1, "plate"},
        // Holding a "?", the whole text names the pool, which does not exist: left as it is.
        {"!?", 2, "!?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_loader->GetIdByTag(c.tag, c.position), c.id) << c.tag << " @" << c.position;
    }
    EXPECT_EQ(Log::Recent(), std::vector<std::string>{"Tag '!?' names tag pool '!?', which holds no item"});
}

// Against a naive reference: the k-th occurrence of a tag text (board first, then goals) takes the
// k-th item of its pool. A replay formats again and changes nothing.
TEST_F(ResLoaderTest, FormatLevelResolvesTagsInCatalogueOrder) {
    const std::map<std::string, std::vector<std::string>> pools{
        {"?", {"apple", "pear", "chestKeyS", "plate", "lamp"}}, {"!kitchen", {"cup", "plate"}}};
    const std::vector<std::string> texts{"?", "!kitchen", "apple", "clock"};
    for (uint32_t seed = 1; seed <= 25; ++seed) {
        engine::Random::Seed(seed);
        Level level;
        std::map<std::string, int> used;
        // Draws again when a pool is used up, for example on a third "!kitchen" with only cup and
        // plate to give, so each generated level can be filled. The loop ends because "apple" and
        // "clock" are accepted without limit.
        const auto pick = [&]() {
            for (;;) {
                const std::string& text = texts[static_cast<size_t>(engine::Random::Range(0, 4))];
                const auto pool = pools.find(text);
                if (pool == pools.end() || used[text] < static_cast<int>(pool->second.size())) {
                    ++used[text];
                    return Entry(text);
                }
            }
        };
        for (int i = engine::Random::Range(0, 4); i > 0; --i) {
            level.board.push_back(pick());
        }
        for (int g = engine::Random::Range(1, 4); g > 0; --g) {
            level.goals.emplace_back();
            for (int i = engine::Random::Range(1, 3); i > 0; --i) {
                level.goals.back().push_back(pick());
            }
        }
        std::vector<std::string> expected;
        std::map<std::string, int> seen;
        // The counter runs per tag text across the whole level, so the calls must go board first,
        // then the goal groups in order. A board of "?", "apple" with goals "?", "!kitchen" gives
        // apple, apple, pear, cup: the plain "apple" takes nothing from the "?" pool. This has to
        // run before FormatLevel replaces the texts.
        const auto expect = [&](const GoalList& entries) {
            for (const auto& meta : entries) {
                const auto pool = pools.find(meta->id);
                expected.push_back(pool == pools.end() ? meta->id : pool->second[seen[meta->id]++]);
            }
        };
        expect(level.board);
        for (const GoalList& group : level.goals) {
            expect(group);
        }

        // Walks the level in the same order as the expected list and reads it anew on each call,
        // so it serves both the first formatting and the replay.
        const auto resolved = [&level]() {
            std::vector<std::string> ids;
            for (const auto& meta : level.board) {
                ids.push_back(meta->id);
            }
            for (const GoalList& group : level.goals) {
                for (const auto& meta : group) {
                    ids.push_back(meta->id);
                }
            }
            return ids;
        };
        m_loader->FormatLevel(level);
        EXPECT_EQ(resolved(), expected) << "seed " << seed;
        m_loader->FormatLevel(level);
        EXPECT_EQ(resolved(), expected) << "seed " << seed << ", replay";
        EXPECT_TRUE(level.Playable()) << "seed " << seed;
    }
    EXPECT_TRUE(Log::Recent().empty());
}

// A goal the catalogue cannot supply refuses the level; an extra is left out (also from its
// container) and the level still plays.
TEST_F(ResLoaderTest, FormatLevelReportsContentFaultsWithFileAndField) {
    Level level;
    level.stage = 7;
    level.source = Level::FilePath(7);
    // The four "?" here take apple, pear, chestKeyS and plate, and foo takes nothing from the
    // pool. That leaves lamp for goals[1][0], and the next "?" asks for a sixth item of five.
    level.board = {Entry("foo", "mysteryBox1"), Entry("?"), Entry("?"), Entry("?"), Entry("?")};
    level.goals = {{Entry("!kitchen"), Entry("!kitchen")}, {Entry("?"), Entry("?"), Entry("pear")}};
    m_loader->FormatLevel(level);

    EXPECT_TRUE(
        LogHas("Level file Json/level/levels/easy/Level0007: board[0].id 'foo' is not in the catalogue; "
               "the item is left out"));
    // The indices in the field path count from 0, while "item 6" counts from 1.
    const std::string goalFault =
        "Level file Json/level/levels/easy/Level0007: goals[1][1].id '?' needs item 6 of "
        "tag pool '?', which holds 5; the level cannot be played";
    EXPECT_TRUE(LogHas(goalFault));
    EXPECT_EQ(Log::Recent().size(), 2u);
    // Only the goal's fault is recorded in the level; the dropped board item is just logged, so it
    // does not block play.
    EXPECT_EQ(level.faults, std::vector<std::string>{goalFault});
    EXPECT_EQ(level.board.size(), 4u);
    EXPECT_FALSE(level.Container.Contains("mysteryBox1"));
    EXPECT_EQ(level.goals[1][0]->id, "lamp");

    Log::ClearRecent();
    m_loader->FormatLevel(level);
    EXPECT_EQ(level.faults.size(), 1u) << "a replay does not repeat the fault";

    Level clean;
    clean.goals = {{Entry("?")}};
    // Dropping the only extra leaves an empty board, and that alone does not make a level
    // unplayable.
    clean.board = {Entry("nope")};
    m_loader->FormatLevel(clean);
    EXPECT_TRUE(clean.Playable());
    EXPECT_TRUE(clean.board.empty());
}

TEST_F(ResLoaderTest, TemplatesComeFromTheRegistry) {
    // The factories return null and the lookups below still succeed, so loading depends on the
    // registration and not on what a factory builds.
    m_content.Res().RegisterTemplate("Prefab/items/cup", [](engine::Transform*) { return nullptr; });
    m_content.Res().RegisterTemplate("Items/Special/Prefabs/smallChest",
                                     [](engine::Transform*) { return nullptr; });

    const game::LoadedTemplate cup = m_loader->LoadPrefabs("cup");
    EXPECT_TRUE(cup);
    EXPECT_EQ(cup.path, "Prefab/items/cup");
    const game::LoadedTemplate chest = m_loader->LoadContainerPrefab("smallChest");
    EXPECT_TRUE(chest);
    EXPECT_EQ(chest.path, "Items/Special/Prefabs/smallChest");
    EXPECT_TRUE(Log::Recent().empty());

    // Two different failures with the same empty result: pear is in the catalogue without a
    // registered template, ghost is not in the catalogue at all. Only the log tells them apart.
    EXPECT_FALSE(m_loader->LoadPrefabs("pear"));
    EXPECT_TRUE(LogHas("Item 'pear': template 'Prefab/items/pear' is not registered"));
    EXPECT_FALSE(m_loader->LoadPrefabs("ghost"));
    EXPECT_TRUE(LogHas("Item 'ghost' is not in the catalogue"));
    EXPECT_EQ(m_loader->LoadPortrait("plate"), "Portrait/plate");
}

// Has no behaviour of its own; a coroutine needs a component to run on.
class Host : public engine::Component {};

// Preloading looks at the first item of each pool; the routine takes one entry per frame.
TEST_F(ResLoaderTest, PreLoadAllAtOnceOrOnePerFrame) {
    const GoalList metas{Entry("!kitchen"), Entry("?"), Entry("lamp")};
    m_loader->PreLoad(metas);
    // No template is registered here, so each lookup leaves a line, and the log shows which items
    // were tried and in what order.
    const std::vector<std::string> expected{
        "Item 'cup': template 'Prefab/items/cup' is not registered",
        "Item 'apple': template 'Prefab/items/apple' is not registered",
        "Item 'lamp': template 'Prefab/items/lamp' is not registered",
    };
    // Taking the lines also empties the log, so the coroutine below starts from nothing.
    EXPECT_EQ(Log::TakeRecent(), expected);

    engine::Runtime runtime;
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    // The first entry is handled inside StartCoroutine, before any frame. Two steps bring the
    // other two entries, and a further step lets the routine finish.
    host->StartCoroutine(m_loader->AsyncPreLoad(metas));
    EXPECT_EQ(Log::Recent(), std::vector<std::string>(expected.begin(), expected.begin() + 1));
    runtime.Step();
    EXPECT_EQ(Log::Recent(), std::vector<std::string>(expected.begin(), expected.begin() + 2));
    runtime.Step();
    EXPECT_EQ(Log::Recent(), expected);
    runtime.Step();
    EXPECT_EQ(runtime.RunningRoutines(), 0u);
}

TEST(ResLoaderCatalogue, MissingOrBrokenCatalogueKeepsTheGameRunning) {
    TempContent content("resloader-missing");
    Log::ClearRecent();
    ResLoader missing(content.Res());
    EXPECT_FALSE(missing.CatalogueLoaded());
    EXPECT_TRUE(LogHas("Catalogue Json/level/Items: not found"));
    Level level;
    level.goals = {{Entry("apple")}};
    missing.FormatLevel(level);
    EXPECT_FALSE(level.Playable());

    // The second entry has no id and the third has a text where a list of tags belongs. Two of the
    // three items remain: the one without an id is dropped, while the wrong tags cost only the
    // tags.
    content.Write("Json/level/Items",
                  R"({"items": [{"id": "a", "prefab": "p", "portrait": "q"}, {"prefab": "p"},
        {"id": "b", "prefab": "p", "portrait": "q", "tags": "kitchen"}]})");
    Log::ClearRecent();
    ResLoader broken(content.Res());
    EXPECT_TRUE(LogHas("Catalogue Json/level/Items: items[1].id is missing"));
    EXPECT_TRUE(LogHas("Catalogue Json/level/Items: items[2].tags must be an array (is string)"));
    EXPECT_EQ(broken.Items().size(), 2u);
}

} // namespace
