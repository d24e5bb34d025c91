#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

using nlohmann::json;
using testing_support::DriveChild;
using testing_support::RunDrive;
using testing_support::TempDir;

namespace {

// The level scene of a stage through the drive protocol, played only with what a finger can do:
// honest drags of items the state calls reachable.
class Stage {
  public:
    Stage(const TempDir& data, int stage, int seed)
        : m_setup(Setup(data, stage)), m_drive(data.Path(), Args(seed)) {}

    json Ask(const json& request) { return m_drive.Ask(request); }
    json State() { return Ask({{"cmd", "state"}}); }
    void Advance(double seconds) { Ask({{"cmd", "advance"}, {"seconds", seconds}}); }
    json Drag(uint64_t uid, const json& to, double seconds = 0.3) {
        return Ask({{"cmd", "drag"}, {"uid", uid}, {"to", to}, {"seconds", seconds}});
    }
    static const json* Find(const json& state, uint64_t uid) {
        for (const json& item : state["level"]["items"])
            if (item["uid"] == uid)
                return &item;
        return nullptr;
    }

    // Drops wanted items into the hole (and the chest's key onto the chest) until the cards are
    // done; an item that cannot be touched has what covers it lifted away first. True when the
    // level was cleared and the next stage stands in the store.
    bool PlayToClear(int stage, int maxMoves = 900) {
        bool hadGoals = false;
        for (int move = 0; move < maxMoves; ++move) {
            const json state = State();
            if (!state.contains("level"))
                break;
            const json& level = state["level"];
            if (level["goals"].empty()) {
                if (hadGoals) {
                    Advance(12); // the clearance, then home
                    return State()["stage"] == stage + 1;
                }
                Advance(0.5);
                continue;
            }
            hadGoals = true;
            std::set<std::string> wanted{"lightning", "extraTime", "enlarger", "mysteryBox", "chestKeyS"};
            for (const json& goal : level["goals"])
                if (goal["open"] == true && goal["amount"].get<int>() > 0)
                    wanted.insert(goal["id"].get<std::string>());
            // An item hint freezes every other item: the finger goes to the one it shows first.
            static const std::map<std::string, std::string> shown{{"ITEM_LIGHTNING", "lightning"},
                                                                  {"ITEM_EXTRATIME", "extraTime"},
                                                                  {"ITEM_ENLARGER", "enlarger"},
                                                                  {"ITEM_SMALLCHEST", "chestKeyS"},
                                                                  {"ITEM_MYSTERYBOX", "mysteryBox"}};
            const auto hint = state["tutorial"].is_string() ? shown.find(state["tutorial"].get<std::string>())
                                                            : shown.end();
            if (hint != shown.end())
                wanted = {hint->second};
            const json* pick = nullptr;
            const json* hidden = nullptr;
            for (const json& item : level["items"]) {
                if (!wanted.count(item["id"].get<std::string>()))
                    continue;
                if (item["reachable"] == true) {
                    pick = &item;
                    break;
                }
                if (!hidden)
                    hidden = &item;
            }
            if (pick) {
                const json to = (*pick)["id"] == "chestKeyS" ? json::array({0, 0, 1}) : json("hole");
                const json answer = Drag((*pick)["uid"].get<uint64_t>(), to);
                EXPECT_EQ(answer["ok"], true) << answer.dump();
                ++drags;
                Advance(0.4);
            } else if (hidden) {
                const json answer = Drag((*hidden)["uid"].get<uint64_t>(), "hole");
                std::smatch found;
                const std::string error = answer.value("error", "");
                if (answer["ok"] != true &&
                    std::regex_search(error, found, std::regex("another item \\(uid (\\d+)"))) {
                    Drag(std::stoull(found[1]), "away");
                    ++lifts;
                } else {
                    EXPECT_EQ(answer["ok"], true) << "a wanted item out of reach for no reason: " << error;
                }
                Advance(0.4);
            } else {
                Advance(0.5);
            }
        }
        return false;
    }

    int drags = 0, lifts = 0;

  private:
    static bool Setup(const TempDir& data, int stage) {
        const auto answers =
            RunDrive(data.Path(), {json{{"cmd", "settings"}, {"set", {{"stage_key", stage - 1}}}}.dump(),
                                   R"({"cmd":"quit"})"});
        return answers.size() == 2;
    }
    static std::string Args(int seed) { return "--scene Main --seed " + std::to_string(seed); }

    bool m_setup;
    DriveChild m_drive;
};

// Stage 5 spawns exactly the oranges its cards ask for: one dropped before its card opens is
// pushed back, comes to rest where a finger reaches it, and the stage is still won.
TEST(DriveReach, AnItemDroppedBeforeItsCardOpensComesBackReachable) {
    TempDir data("drive-reach-early");
    Stage stage(data, 5, 3);
    stage.Advance(0.05);
    json state = stage.State();
    ASSERT_TRUE(state.contains("level")) << state.dump();
    const json& goals = state["level"]["goals"];
    ASSERT_FALSE(goals.empty());
    for (const json& goal : goals)
        EXPECT_EQ(goal["open"], false) << "the cards are still being dealt";
    const std::string last = goals.back()["id"]; // its card opens last
    const json* early = nullptr;
    for (const json& item : state["level"]["items"])
        if (item["id"] == last && item["reachable"] == true)
            early = &item;
    ASSERT_NE(early, nullptr) << "a " << last << " to drop early";
    const uint64_t uid = (*early)["uid"].get<uint64_t>();
    const json dropped = stage.Drag(uid, "hole", 0.2);
    ASSERT_EQ(dropped["ok"], true) << dropped.dump();
    stage.Advance(0.1); // the flip into the preview, where the item is judged
    EXPECT_EQ(stage.State()["level"]["goals"].back()["open"], false) << "judged before its card opened";
    stage.Advance(3);
    state = stage.State();
    const json* back = Stage::Find(state, uid);
    ASSERT_NE(back, nullptr) << "pushed back, not collected";
    EXPECT_EQ((*back)["reachable"], true) << (*back).dump();
    EXPECT_LT((*back)["position"][2].get<double>(), 4.275) << "below the top bar";
    EXPECT_TRUE(stage.PlayToClear(5));
}

// On the largest shipped stages every item is either reachable once the pile has settled or lies
// under other items; lifting those away clears the level.
class DriveReachLarge : public ::testing::TestWithParam<int> {};

TEST_P(DriveReachLarge, EveryItemCanBeReachedAndTheLevelCleared) {
    const int number = GetParam();
    TempDir data("drive-reach-" + std::to_string(number));
    Stage stage(data, number, 5);
    stage.Advance(6);
    const json state = stage.State();
    ASSERT_TRUE(state.contains("level"));
    int unreachable = 0;
    for (const json& item : state["level"]["items"]) {
        if (item["reachable"] == true)
            continue;
        ++unreachable;
        const json answer = stage.Drag(item["uid"].get<uint64_t>(), "away");
        ASSERT_EQ(answer["ok"], false);
        EXPECT_NE(answer["error"].get<std::string>().find("is covered by"), std::string::npos)
            << "only other items may hide an item: " << answer["error"];
    }
    EXPECT_LT(unreachable, static_cast<int>(state["level"]["items"].size()) / 10);
    EXPECT_TRUE(stage.PlayToClear(number)) << stage.drags << " drags, " << stage.lifts << " lifts";
}

INSTANTIATE_TEST_SUITE_P(Stages, DriveReachLarge, ::testing::Values(60, 91, 131, 200));

struct ContainerCase {
    const char* name;
    int stage;
    const char* opener; // the item that opens the container
    json to;            // where it is dropped
};

class DriveReachContainer : public ::testing::TestWithParam<ContainerCase> {};

// What the small chest and the mystery box throw out lands where a finger reaches it, seed after seed.
TEST_P(DriveReachContainer, ContentsLandReachable) {
    const ContainerCase c = GetParam();
    int contents = 0;
    for (int seed = 1; seed <= 10; ++seed) {
        TempDir data(std::string("drive-reach-") + c.name);
        Stage stage(data, c.stage, seed);
        stage.Advance(4);
        json state = stage.State();
        std::set<uint64_t> before;
        uint64_t opener = 0;
        for (const json& item : state["level"]["items"]) {
            before.insert(item["uid"].get<uint64_t>());
            if (item["id"] == c.opener && !opener)
                opener = item["uid"].get<uint64_t>();
        }
        ASSERT_NE(opener, 0u) << "seed " << seed;
        // Lift away whatever lies on the opener.
        for (int tries = 0; tries < 20 && Stage::Find(state, opener)->at("reachable") != true; ++tries) {
            const json answer = stage.Drag(opener, "away");
            std::smatch found;
            const std::string error = answer.value("error", "");
            if (std::regex_search(error, found, std::regex("another item \\(uid (\\d+)")))
                stage.Drag(std::stoull(found[1]), json::array({2.5, 0, 3.5}));
            stage.Advance(0.5);
            state = stage.State();
        }
        const json dropped = stage.Drag(opener, c.to, 0.4);
        ASSERT_EQ(dropped["ok"], true) << "seed " << seed << ": " << dropped.dump();
        stage.Advance(3.5);
        state = stage.State();
        int thrown = 0;
        for (const json& item : state["level"]["items"]) {
            if (before.count(item["uid"].get<uint64_t>()))
                continue;
            ++thrown;
            EXPECT_EQ(item["reachable"], true) << "seed " << seed << ": " << item.dump();
            const double z = item["position"][2].get<double>();
            EXPECT_GT(z, -3.475);
            EXPECT_LT(z, 4.275);
        }
        EXPECT_GT(thrown, 0) << "seed " << seed << ": the container opened";
        contents += thrown;
    }
    EXPECT_GE(contents, 10 * 3);
}

INSTANTIATE_TEST_SUITE_P(Containers, DriveReachContainer,
                         ::testing::Values(ContainerCase{"SmallChest", 91, "chestKeyS",
                                                         json::array({0, 0, 1})},
                                           ContainerCase{"MysteryBox", 131, "mysteryBox", "hole"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The stage-16 lightning bolt starts inside the field, where a finger reaches it.
TEST(DriveReach, TheStage16BoltIsReachable) {
    TempDir data("drive-reach-bolt");
    Stage stage(data, 16, 5);
    stage.Advance(3);
    const json state = stage.State();
    int bolts = 0;
    for (const json& item : state["level"]["items"])
        if (item["id"] == "lightning") {
            ++bolts;
            EXPECT_EQ(item["reachable"], true) << item.dump();
            EXPECT_GT(item["position"][2].get<double>(), -3.475);
        }
    EXPECT_EQ(bolts, 1);
}

// The raw pointer: a press on the item under the finger, a move and a release, as the window
// would pass them on; nonsense gets a clear error and the session goes on.
TEST(DriveReach, ThePointerPressesWhatIsUnderTheFinger) {
    TempDir data("drive-reach-pointer");
    Stage stage(data, 1, 5);
    stage.Advance(3);
    const json state = stage.State();
    ASSERT_EQ(state["level"]["items"].size(), 3u);
    const json& mouse = state["level"]["items"][0];
    // The headless screen is 1080 x 1920; the camera shows x +-3.375 and z from -5.1 to 6.9.
    const double x = mouse["position"][0].get<double>(), z = mouse["position"][2].get<double>();
    const json at = json::array({(x / 3.375 + 1) / 2 * 1080, (z + 5.1) / 12 * 1920});

    EXPECT_EQ(stage.Ask({{"cmd", "pointer"}, {"phase", "up"}, {"screen", at}})["error"],
              "the finger is not down");
    const json down = stage.Ask({{"cmd", "pointer"}, {"phase", "down"}, {"screen", at}});
    ASSERT_EQ(down["ok"], true) << down.dump();
    EXPECT_EQ(down["pressed"], mouse["uid"]);
    EXPECT_EQ(stage.Ask({{"cmd", "pointer"}, {"phase", "down"}, {"screen", at}})["error"],
              "the finger is already down");
    EXPECT_EQ(stage.Drag(mouse["uid"].get<uint64_t>(), "hole")["error"],
              "the finger is down from a 'pointer' press: lift it first");
    const json off = stage.Ask({{"cmd", "pointer"}, {"phase", "move"}, {"screen", {-5, 100}}});
    EXPECT_EQ(off["ok"], false);
    EXPECT_NE(off["error"].get<std::string>().find("off the screen"), std::string::npos);
    for (int i = 1; i <= 10; ++i)
        stage.Ask({{"cmd", "pointer"},
                   {"phase", "move"},
                   {"screen", {at[0].get<double>(), at[1].get<double>() + 30 * i}}});
    const json held = Stage::Find(stage.State(), mouse["uid"].get<uint64_t>())->at("position");
    EXPECT_GT(held[1].get<double>(), 1.5) << "lifted to the drag height";
    EXPECT_GT(held[2].get<double>(), z + 1) << "and carried up the screen";
    const json up = stage.Ask(
        {{"cmd", "pointer"}, {"phase", "up"}, {"screen", {at[0].get<double>(), at[1].get<double>() + 300}}});
    EXPECT_EQ(up["ok"], true);
    EXPECT_TRUE(up["pressed"].is_null());
    EXPECT_EQ(stage.Ask({{"cmd", "pointer"}, {"phase", "tap"}, {"screen", at}})["ok"], false);
}

} // namespace
