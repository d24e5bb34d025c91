/*
 * Checks how the generator lays a level's items on the board, opens containers, searches, shuffles
 * and rebuilds from saved items. The base fixture writes small level files to a temporary
 * directory, registers box-shaped templates, and installs resources, loader and stage store as
 * process-wide instances before pointing the shared generator at a fresh board. A typical test
 * makes a level from Entry and MakeLevel, passes it to Build, and reads the outcome through
 * BoardItems or the searches. Derived fixtures run the same setup over grid sizes and stages, or
 * add a play field that changes where items land.
 */
#include "game/board/GeneratorObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Pool.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "game/board/ContainerTemplates.h"
#include "game/board/ObjectItem.h"
#include "game/board/PlayField.h"
#include "game/data/ResLoader.h"
#include "game/data/StageManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace game {
namespace {

using engine::GameObject;

// An empty container means that the items lie loose on the board; a name such as "smallChest" or
// "mysteryBox1" puts them inside that container. Each call makes its own GoalMeta, so two entries
// with the same id share no state.
std::shared_ptr<GoalMeta> Entry(const std::string& id, int count, std::optional<std::string> container = {}) {
    auto entry = std::make_shared<GoalMeta>();
    entry->id = id;
    entry->count = count;
    entry->container = std::move(container);
    return entry;
}

// Compares each axis by itself within 1e-4, so a failure shows which coordinate is off, and what
// tells which item or slot it was.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A catalogue of box-shaped items built in code, the container templates, a player store and a
// board container away from the origin (so that local and world places differ).
class GeneratorTest : public ::testing::Test {
  protected:
    // The process id in the directory name keeps test processes that run side by side out of each
    // other's files. Tests within one process reuse the name, one after another, and the
    // destructor removes the directory in between.
    GeneratorTest()
        : content(std::filesystem::temp_directory_path() / ("hh-generator-" + std::to_string(getpid()))),
          resources(content), loader(resources, Catalogue()) {
        // The player store loads the current stage's file: any small level does.
        for (const char* stage : {"0001", "0016", "0017"}) {
            // Does nothing when the directory is already there, as on the second and third pass.
            std::filesystem::create_directories(content / "Json/level/levels/easy");
            // The stream is a temporary that closes at the end of the statement, so the file is
            // complete on disk before the store is created below.
            std::ofstream(content / "Json/level/levels/easy" / (std::string("Level") + stage + ".json"))
                << R"({"duration": 60, "quantity": 1, "badge": "", "goals": [[{"id": "apple"}]], "board": []})";
        }
        // A fixed seed makes the random slots and search orders repeat from run to run. Some
        // checks, such as the one that the order of a search varies, depend on what is drawn.
        engine::Random::Seed(20240611);
        // Registers one factory for each catalogue item under its prefab path. The type is
        // captured by value, so the factory does not lean on the loop variable, and a missing type
        // becomes an empty string. The factory sets no id: the ids that the tests read come from
        // the code under test.
        for (const ItemMeta& meta : loader.Items())
            resources.RegisterTemplate(meta.prefab,
                                       [type = meta.type.value_or("")](engine::Transform* parent) {
                                           GameObject* object = GameObject::Create("item", parent);
                                           object->AddComponent<engine::BoxCollider>()->Size(glm::vec3(0.5f));
                                           object->AddComponent<engine::Rigidbody>();
                                           object->AddComponent<ObjectItem>()->Type(type);
                                           return object;
                                       });
        RegisterContainerTemplates(resources);
        // Resources and loader are installed before the store is built and before a test calls the
        // generator, so code that asks for the shared instances finds these.
        engine::Resources::SetInstance(&resources);
        ResLoader::SetInstance(&loader);
        settings = engine::SettingsStore::InMemory();
        store = std::make_unique<StageManager>(*settings, resources);
        StageManager::SetInstance(store.get());
        board = GameObject::Create("Board");
        // Shifts the board so that a mix-up of local and world space shows: slot 0 at local (0,
        // 0.1, 1.95) is at world (0.5, 0.1, 0.95).
        board->GetTransform().Position({0.5f, 0, -1});
        generator.Container(&board->GetTransform());
    }
    // The body of a destructor runs before the members are destroyed, so the shared pointers are
    // cleared while store, loader and resources still exist. The error_code overload keeps a
    // failed cleanup from throwing out of the destructor.
    ~GeneratorTest() override {
        StageManager::SetInstance(nullptr);
        ResLoader::SetInstance(nullptr);
        engine::Resources::SetInstance(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(content, ignored);
    }

    // Static because it is called from the constructor's initialiser list and needs no fixture
    // state. The prefab path is derived from the id, so "pear" is registered as
    // "Prefab/items/pear". Ids used with Entry in the tests come from this list.
    static std::vector<ItemMeta> Catalogue() {
        std::vector<ItemMeta> items;
        for (const auto& [id, type] :
             std::vector<std::pair<std::string, std::string>>{{"apple", "normal"},
                                                              {"pear", "normal"},
                                                              {"cup", "normal"},
                                                              {"chestKeyS", "key"},
                                                              {"lightning", "lightningBolt"},
                                                              {"clock", "clock"},
                                                              {"mysteryBox", "mysteryBox"}})
            items.push_back({id, "Prefab/items/" + id, "Portraits/" + id, type, std::nullopt});
        return items;
    }

    // The decoys become the level's board list, while goals is a list of goal lists, hence the
    // double braces at the call sites. AllocateTag runs last, when both lists are in place.
    std::shared_ptr<Level> MakeLevel(int stage, GoalList decoys, std::vector<GoalList> goals) {
        auto level = std::make_shared<Level>();
        level->stage = stage;
        level->board = std::move(decoys);
        level->goals = std::move(goals);
        level->AllocateTag();
        return level;
    }

    // Keeps the order of the input, which lets the container tests check the order in which
    // contents come out. Every object must carry an ObjectItem.
    std::vector<std::string> Ids(const std::vector<GameObject*>& objects) {
        std::vector<std::string> ids;
        for (GameObject* object : objects)
            ids.push_back(object->GetComponent<ObjectItem>()->Id());
        return ids;
    }

    // Takes the world position back into the board's space, where the grid slots are defined.
    glm::vec3 Local(const ObjectItem* item) const {
        return board->GetTransform().InverseTransformPoint(item->GetTransform().Position());
    }

    // Declared first, so it is constructed before the other members and destroyed after them. The
    // order below matters too: the loader is built from resources, and the store from settings and
    // resources.
    engine::Runtime runtime;
    std::filesystem::path content;
    engine::Resources resources;
    ResLoader loader;
    std::unique_ptr<engine::SettingsStore> settings;
    std::unique_ptr<StageManager> store;
    GameObject* board = nullptr;
    // One instance serves the whole process, so values such as yStart outlast a test. A test
    // therefore calls Build or sets the value itself before it relies on it.
    GeneratorObject& generator = GeneratorObject::Instance();
};

TEST_F(GeneratorTest, SlotPositionsOfTenObjects) {
    // Set by hand, since no Build runs in this test to choose the height.
    generator.yStart = 0.1f;
    ExpectNear(generator.AllocatePosition(0, 5, 4), {0, 0.1f, 1.95f}, "slot 0");
    ExpectNear(generator.AllocatePosition(7, 5, 4), {1.5f, 0.1f, 2.75f}, "slot 7");
    ExpectNear(generator.AllocatePosition(11, 5, 4), {0.75f, 0.1f, 0.35f}, "slot 11");
    // A 5 x 4 layer holds 20 slots, numbered 0 to 19. Slot 20 therefore has the x and z of slot 0
    // and lies one unit higher.
    ExpectNear(generator.AllocatePosition(20, 5, 4), {0, 1.1f, 1.95f}, "slot 20 starts the second layer");
}

// The expected grid for a number of objects. For 60 objects there are 60 + 15 = 75 slots; a 6 x 7
// layer holds 42, so two layers are needed.
struct GridCase {
    int objects;
    int columns;
    int rows;
    int layers;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// GridCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const GridCase& grid, std::ostream* out) {
    *out << grid.objects << " objects in " << grid.columns << " x " << grid.rows << " x " << grid.layers;
}

class GeneratorGridTest : public GeneratorTest, public ::testing::WithParamInterface<GridCase> {};

// Every object takes its own slot of the n + n/4 slots, the grid has the rows, columns and
// layers the count asks for, and the slots are picked at random (gaps are left, not only at the end).
TEST_P(GeneratorGridTest, ObjectsTakeDistinctRandomSlotsOfTheLayeredGrid) {
    const GridCase grid = GetParam();
    EXPECT_EQ(GeneratorObject::ColumnCount(static_cast<size_t>(grid.objects)), grid.columns);
    EXPECT_EQ(GeneratorObject::RowCount(static_cast<size_t>(grid.objects)), grid.rows);
    // Decoys take the rounded-down half and goals the remainder, so that the two add up to
    // grid.objects for odd counts as well.
    const int half = grid.objects / 2;
    generator.Build(MakeLevel(2, {Entry("apple", half)}, {{Entry("pear", grid.objects - half)}}));
    EXPECT_FLOAT_EQ(generator.yStart, 0.1f);

    // Integer division gives 12 slots for 10 objects, 75 for 60 and 250 for 200.
    const int slots = grid.objects + grid.objects / 4;
    // Keys are rounded to hundredths because positions that went through the board's transform may
    // differ by float noise, which would defeat an exact lookup.
    std::map<std::tuple<int, int, int>, int> slotAt; // rounded local position -> slot
    for (int p = 0; p < slots; ++p) {
        const glm::vec3 at = generator.AllocatePosition(p, grid.columns, grid.rows);
        slotAt[{std::lround(at.x * 100), std::lround(at.y * 100), std::lround(at.z * 100)}] = p;
    }
    // Two slots at one place would share a key and leave the map smaller than the slot count, and
    // the lookups below would then be ambiguous.
    ASSERT_EQ(slotAt.size(), static_cast<size_t>(slots)) << "slot positions must not coincide";

    const std::vector<ObjectItem*> items = generator.BoardItems();
    ASSERT_EQ(items.size(), static_cast<size_t>(grid.objects));
    std::set<int> used;
    int topLayer = 0;
    for (const ObjectItem* item : items) {
        const glm::vec3 local = Local(item);
        auto slot =
            slotAt.find({std::lround(local.x * 100), std::lround(local.y * 100), std::lround(local.z * 100)});
        ASSERT_NE(slot, slotAt.end()) << "no grid slot at " << local.x << ", " << local.y << ", " << local.z;
        // The second member of insert's result is false when the slot is already in the set.
        EXPECT_TRUE(used.insert(slot->second).second) << "slot " << slot->second << " taken twice";
        // Layers are one unit apart and start at 0.1, so a local y of 2.1 gives layer 2, counted
        // from zero.
        topLayer = std::max(topLayer, static_cast<int>(std::lround(local.y - 0.1f)));
    }
    EXPECT_EQ(topLayer + 1, grid.layers);
    // With n objects in distinct slots, an index of n or more proves that at least one of the
    // first n slots was left free.
    EXPECT_GE(*used.rbegin(), grid.objects) << "the objects fill random slots, not the first n";
}

// The number of objects becomes the test name, as in "60Objects". Names must be unique within a
// suite, so a second case with the same count would need another naming scheme.
INSTANTIATE_TEST_SUITE_P(Counts, GeneratorGridTest,
                         ::testing::Values(GridCase{10, 5, 4, 1}, GridCase{60, 6, 7, 2},
                                           GridCase{200, 9, 8, 4}),
                         [](const auto& testCase) {
                             return std::to_string(testCase.param.objects) + "Objects";
                         });

TEST_F(GeneratorTest, FirstStageLaysItsItemsInARow) {
    generator.Build(MakeLevel(1, {}, {{Entry("apple", 3)}}));
    const std::vector<ObjectItem*> items = generator.BoardItems();
    ASSERT_EQ(items.size(), 3u);
    // The row is centred on the board with a pitch of 2.1: the three items stand at x = -2.1, 0
    // and 2.1.
    for (size_t i = 0; i < items.size(); ++i)
        ExpectNear(Local(items[i]), {2.1f * static_cast<float>(i) - 2.1f, 0, 0}, "item " + std::to_string(i));
}

TEST_F(GeneratorTest, SmallChestRaisesTheGridAndKeepsItsContentsUntilOpened) {
    generator.Build(MakeLevel(5, {Entry("apple", 3), Entry("chestKeyS", 1)},
                              {{Entry("pear", 2, "smallChest")}, {Entry("cup", 1)}}));
    // A level with a small chest starts its grid at 0.9 instead of the usual 0.1.
    EXPECT_FLOAT_EQ(generator.yStart, 0.9f);
    engine::Transform* chest = board->GetTransform().Find("smallChest(Clone)");
    ASSERT_NE(chest, nullptr);
    // The place is fixed in world space, so the board's offset of (0.5, 0, -1) must not be added
    // to it.
    ExpectNear(chest->Position(), {0, -0.9f, 1}, "the chest stands at its world place");

    std::multiset<std::string> ids;
    for (const ObjectItem* item : generator.BoardItems()) {
        ids.insert(item->Id());
        EXPECT_NEAR(Local(item).y, 0.9f, 1e-4f) << item->Id();
    }
    // The two pears are missing because they are in the chest. The five loose objects fit in one
    // layer, which is why all of them are expected at y = 0.9.
    EXPECT_EQ(ids, (std::multiset<std::string>{"apple", "apple", "apple", "chestKeyS", "cup"}));

    // Opening creates the contents and hands them back. The second call finds nothing left to
    // give.
    EXPECT_EQ(Ids(generator.CreateContainer("smallChest")), (std::vector<std::string>{"pear", "pear"}));
    EXPECT_TRUE(generator.CreateContainer("smallChest").empty()) << "a chest opens once";
}

// Entries with the same numbered name share a box: two apples and a clock go into mysteryBox1, a
// pear into mysteryBox2. With the four cups that makes six objects in the grid.
TEST_F(GeneratorTest, MysteryBoxesLieInTheGridAndOpenInTheLevelsOrder) {
    generator.Build(MakeLevel(5, {Entry("apple", 2, "mysteryBox1"), Entry("clock", 1, "mysteryBox1")},
                              {{Entry("pear", 1, "mysteryBox2")}, {Entry("cup", 4)}}));
    EXPECT_FLOAT_EQ(generator.yStart, 0.1f);
    int boxes = 0;
    for (const ObjectItem* item : generator.BoardItems()) {
        boxes += item->Type() == "mysteryBox" ? 1 : 0;
        EXPECT_NE(item->Id(), "apple") << "contents stay in their box";
        EXPECT_NEAR(Local(item).y, 0.1f, 1e-4f) << "every object, boxes too, takes a grid slot";
    }
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(generator.BoardItems().size(), 6u);

    // The caller passes the name without its number, and each call opens the next box, so the
    // result depends on how many were opened before.
    EXPECT_EQ(Ids(generator.CreateContainer("mysteryBox")),
              (std::vector<std::string>{"apple", "apple", "clock"}));
    EXPECT_EQ(Ids(generator.CreateContainer("mysteryBox")), (std::vector<std::string>{"pear"}));
    EXPECT_TRUE(generator.CreateContainer("mysteryBox").empty());
}

struct StageCase {
    int stage;
    bool waitsByTheHole;
};

void PrintTo(const StageCase& c, std::ostream* out) {
    *out << "stage " << c.stage
         << (c.waitsByTheHole ? ", lightning by the hole" : ", no lightning by the hole");
}

class GeneratorStageTest : public GeneratorTest, public ::testing::WithParamInterface<StageCase> {};

// The level holds two lightnings, yet exactly one is expected at the special spot on stage 16, and
// none on stage 17.
TEST_P(GeneratorStageTest, OnStageSixteenTheFirstLightningWaitsByTheHole) {
    // The store counts stages from zero while the level counts from one, so stage 16 is set as 15.
    // The store and the level are kept on the same stage.
    store->SetStage(GetParam().stage - 1);
    generator.Build(
        MakeLevel(GetParam().stage, {Entry("apple", 3), Entry("lightning", 2)}, {{Entry("pear", 2)}}));
    int byTheHole = 0;
    for (const ObjectItem* item : generator.BoardItems())
        if (glm::length(item->GetTransform().Position() - glm::vec3(-2, 0.3f, -6)) < 1e-4f) {
            EXPECT_EQ(item->Id(), "lightning");
            ++byTheHole;
        }
    EXPECT_EQ(byTheHole, GetParam().waitsByTheHole ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Stages, GeneratorStageTest,
                         ::testing::Values(StageCase{16, true}, StageCase{17, false}),
                         [](const auto& testCase) { return "Stage" + std::to_string(testCase.param.stage); });

// The field a 9 : 16 screen shows between the bars, for the tests that place items into it.
class GeneratorFieldTest : public GeneratorTest {
  protected:
    // Runs after the base constructor, so it overrides the board position set there. With the
    // board at the origin, local and world places are the same and can be compared with the
    // field's bounds directly.
    GeneratorFieldTest() {
        PlayField field;
        field.left = -3.375f;
        field.right = 3.375f;
        field.bottom = -3.475f;
        field.top = 4.275f;
        PlayField::Current(field);
        board->GetTransform().Position({0, 0, 0}); // as in the level scene
    }
    // The current field is shared state. Clearing it keeps the bounds from reaching later tests
    // that expect the plain grid.
    ~GeneratorFieldTest() override { PlayField::Clear(); }
};

// The largest grid's top row would stand under the top bar: those slots are laid above the grid
// instead, each apart from every other, so that they fall into the field.
TEST_F(GeneratorFieldTest, TheLargestGridKeepsToTheField) {
    generator.Build(MakeLevel(2, {Entry("apple", 100)}, {{Entry("pear", 100)}}));
    const std::vector<ObjectItem*> items = generator.BoardItems();
    ASSERT_EQ(items.size(), 200u);
    std::vector<glm::vec3> places;
    int raised = 0;
    for (const ObjectItem* item : items) {
        const glm::vec3 p = item->GetTransform().Position();
        EXPECT_TRUE(PlayField::Current().Contains(p, 0.3f)) << p.x << ", " << p.z;
        EXPECT_LE(p.z, 4.275f - PlayField::kItemMargin + 1e-4f);
        // The four layers lie at yStart + 0 to yStart + 3, so anything above yStart + 3.5 was
        // moved out of the grid.
        raised += p.y > generator.yStart + 3.5f ? 1 : 0;
        places.push_back(p);
    }
    EXPECT_GT(raised, 0) << "the top row goes above the four layers of the grid";
    // Starting b at a + 1 visits each pair once and never compares an item with itself.
    for (size_t a = 0; a < places.size(); ++a)
        for (size_t b = a + 1; b < places.size(); ++b)
            EXPECT_GE(glm::distance(places[a], places[b]), 0.7f) << "two items laid into each other";
}

// The stage-16 bolt's spot (-2, 0.3, -6) lies inside the bottom wall: it is brought into the field.
TEST_F(GeneratorFieldTest, TheStageSixteenBoltStartsInTheField) {
    store->SetStage(15);
    generator.Build(MakeLevel(16, {Entry("apple", 3), Entry("lightning", 1)}, {{Entry("pear", 2)}}));
    for (const ObjectItem* item : generator.BoardItems())
        if (item->Id() == "lightning")
            ExpectNear(item->GetTransform().Position(), {-2, 0.3f, -3.475f + PlayField::kItemMargin}, "bolt");
}

// The three pears are ruled out one by one: the first by its match flag, the second by going back
// to the pool, so the third is the one left to find. Enlarging it hides it from
// FindEnlargeItemById alone.
TEST_F(GeneratorTest, SearchesSkipMatchedEnlargedAndPooledItems) {
    generator.Build(MakeLevel(2, {Entry("apple", 2), Entry("chestKeyS", 1), Entry("clock", 1)},
                              {{Entry("pear", 3), Entry("cup", 1)}}));
    ObjectItem* first = generator.FindItemById("pear");
    ASSERT_NE(first, nullptr);
    first->_match = true;
    ObjectItem* second = generator.FindItemById("pear");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    engine::Pool::Main().Despawn(&second->GetGameObject());
    ObjectItem* third = generator.FindItemById("pear");
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(generator.FindEnlargeItemById("pear"), third);
    third->Zoomfactor(2.0f);
    EXPECT_EQ(generator.FindEnlargeItemById("pear"), nullptr) << "an enlarged item is not enlarged again";
    EXPECT_EQ(generator.FindItemById("pear"), third);
    EXPECT_EQ(generator.FindItemById("banana"), nullptr);
}

TEST_F(GeneratorTest, RandomSearchesPickFromTheirOwnKindInRandomOrder) {
    generator.Build(MakeLevel(2, {Entry("apple", 2), Entry("chestKeyS", 1), Entry("clock", 1)},
                              {{Entry("pear", 3), Entry("cup", 1)}}));
    generator.FindItemById("pear")->_match = true; // on its way into the zone: still found

    std::multiset<std::string> decoys;
    // Asks for ten but gets three, as the count is an upper limit. The clock is a decoy by its
    // list, yet it is left out because of its type.
    for (const ObjectItem* item : generator.FindRandomInBoard(10))
        decoys.insert(item->Id());
    EXPECT_EQ(decoys, (std::multiset<std::string>{"apple", "apple", "chestKeyS"}))
        << "no special, no goal item";

    // All three pears are counted, the matched one included, unlike in FindItemById.
    EXPECT_EQ(generator.FindRandomInGoal({"pear"}, 10).size(), 3u);
    EXPECT_EQ(generator.FindRandomInGoal({"pear", "cup"}, 2).size(), 2u);
    EXPECT_TRUE(generator.FindRandomInGoal({"apple"}, 5).empty()) << "apple is no goal of the level";

    std::set<ObjectItem*> firsts;
    // Four goal items match, so front() has something to return on each of the 20 draws.
    for (int i = 0; i < 20; ++i)
        firsts.insert(generator.FindRandomInGoal({"pear", "cup"}, 4).front());
    EXPECT_GT(firsts.size(), 1u) << "the order is random";
}

TEST_F(GeneratorTest, ShuffleAsksEveryFreeItemToJump) {
    generator.Build(MakeLevel(2, {Entry("apple", 4)}, {{Entry("pear", 2)}}));
    std::vector<ObjectItem*> items = generator.BoardItems();
    // Marked before Shuffle, so that one of the six items has to be passed over.
    items[0]->_match = true;
    generator.Shuffle();
    // A kinematic body is the sign of a hop here: an item that was asked to jump is moved by the
    // hop and not by physics.
    EXPECT_FALSE(items[0]->rigidBody->IsKinematic()) << "a matched item stays";
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_TRUE(items[i]->rigidBody->IsKinematic()) << "item " << i << " should be on its hop";
}

// Saved items hold a plain template name, a position and Euler angles. "ghost" has neither a file
// nor a template, and it stands between the other two to show that skipping it does not stop the
// ones after it.
TEST_F(GeneratorTest, RebuildRestoresSavedItemsByTemplateName) {
    std::filesystem::create_directories(content / "Prefab/items");
    for (const char* name : {"apple", "pear"})
        std::ofstream(content / "Prefab/items" / (std::string(name) + ".json")) << "{}";
    generator.Rebuild({{"pear", {1, 2, 3}, {0, 90, 0}},
                       {"ghost", {0, 0, 0}, {0, 0, 0}},
                       {"apple", {-1, 0.5f, 2}, {30, 0, 0}}});

    const auto& children = board->GetTransform().Children();
    ASSERT_EQ(children.size(), 2u) << "the unknown template is skipped";
    EXPECT_EQ(children[0]->GetGameObject().Name(), "pear(Clone)");
    // Saved positions are world positions. Read as local ones, this pear would end up at (1.5, 2,
    // 2) because of the board's offset.
    ExpectNear(children[0]->Position(), {1, 2, 3}, "pear");
    ExpectNear(children[0]->EulerAngles(), {0, 90, 0}, "pear's rotation");
    EXPECT_EQ(children[1]->GetGameObject().Name(), "apple(Clone)");
    ExpectNear(children[1]->Position(), {-1, 0.5f, 2}, "apple");
    ExpectNear(children[1]->EulerAngles(), {30, 0, 0}, "apple's rotation");
}

} // namespace
} // namespace game
