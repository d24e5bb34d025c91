/*
 * Checks how levels and checkpoints move between JSON text and objects, and what AllocateTag
 * derives in between. A level file is parsed and read with its faults gathered in a JsonReader;
 * AllocateTag then numbers the entries and groups those in containers, and the result can be
 * written as a full record. A checkpoint wraps such a record together with the remaining state and
 * must survive a round trip unchanged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/data/CheckPoint.h"
#include "game/data/Level.h"

namespace {

using game::CheckPoint;
using game::GoalMeta;
using game::Json;
using game::JsonReader;
using game::Level;

// Without a fault list, any fault fails the calling test. With one, the faults are handed over for
// comparison, and the returned level may be null.
std::shared_ptr<Level> ReadFile(std::string_view text, std::vector<std::string>* faults = nullptr) {
    // This name is the prefix of each fault text, which is why the expected messages begin with
    // it.
    JsonReader reader("Level file T");
    std::shared_ptr<Level> level;
    if (std::optional<Json> json = reader.Parse(text)) {
        // The last argument selects the file form, in which seqNo and Container are ignored. The
        // round trip below passes false to read a full record, where Container is kept.
        level = Level::Read(*json, reader, "", true);
    }
    if (faults != nullptr) {
        *faults = reader.Faults();
    } else {
        EXPECT_TRUE(reader.Ok()) << reader.Faults().front();
    }
    return level;
}

std::vector<int> SeqNos(const game::GoalList& entries) {
    std::vector<int> numbers;
    for (const auto& meta : entries) {
        numbers.push_back(meta->seqNo);
    }
    return numbers;
}

// Lists the names in the order the map yields them, so that tests can compare the order as well as
// the content.
std::vector<std::string> Keys(const game::ContainerMap& containers) {
    std::vector<std::string> keys;
    for (const auto& [name, entries] : containers) {
        keys.push_back(name);
    }
    return keys;
}

// Stale "stage", "seqNo" and "Container" in a file are overwritten; "count" defaults to 1; the
// written form names every field and keeps the records' member order.
TEST(Level, FileReadsAndWritesEveryFieldByName) {
    const auto level = ReadFile(R"({
        "stage": 99, "duration": 90.5, "quantity": 3, "badge": "Hard", "extra": true,
        "goals": [[{"id": "?", "count": 2}, {"id": "apple", "seqNo": 7}]],
        "board": [{"id": "?"}, {"id": "cup", "container": "mysteryBox1"}],
        "Container": {"stale": [{"id": "x"}]}})");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->board[0]->count, 1);
    EXPECT_EQ(level->goals[0][1]->seqNo, 0) << "a file's seqNo is not read";
    EXPECT_TRUE(level->Container.empty());
    // The 99 in the file is replaced by the caller's own number.
    level->stage = 4;
    // The '?' on the board takes number 0, so the '?' in the goals gets 1, and its count of 2 does
    // not use up a second number. Container is built here from the one entry that names a
    // container.
    level->AllocateTag();

    const std::string expected = R"({
      "stage": 4, "duration": 90.5, "quantity": 3, "unlock": null, "badge": "Hard",
      "goals": [[{"id": "?", "count": 2, "container": null, "seqNo": 1},
                 {"id": "apple", "count": 1, "container": null, "seqNo": 0}]],
      "board": [{"id": "?", "count": 1, "container": null, "seqNo": 0},
                {"id": "cup", "count": 1, "container": "mysteryBox1", "seqNo": 0}],
      "Container": {"mysteryBox1": [{"id": "cup", "count": 1, "container": "mysteryBox1", "seqNo": 0}]}})";
    const Json written = *level;
    // Comparing dumped text makes the order of members part of the check, while parsing the
    // expected text first removes its layout.
    EXPECT_EQ(written.dump(), Json::parse(expected).dump());

    // The full record (as a checkpoint holds it) reads back to the same text.
    JsonReader reader("again");
    const auto again = Level::Read(written, reader, "", false);
    ASSERT_TRUE(again && reader.Ok());
    EXPECT_EQ(Json(*again).dump(), written.dump());
    EXPECT_EQ(again->Container.Find("mysteryBox1")->size(), 1u);
}

TEST(Level, AllocateTagNumbersBoardBeforeGoalsPerRawId) {
    const auto level = ReadFile(R"({"duration": 60, "quantity": 0, "badge": "",
        "goals": [[{"id": "?"}, {"id": "!fruit"}], [{"id": "?"}, {"id": "apple"}]],
        "board": [{"id": "?"}, {"id": "!fruit"}, {"id": "?"}]})");
    ASSERT_TRUE(level);
    level->AllocateTag();
    // Each raw id has its own counter, running through the board and then through all goal groups.
    // '?' takes 0 and 1 on the board, then 2 and 3 in the two groups; '!fruit' takes 0 and 1, and
    // apple starts at 0.
    EXPECT_EQ(SeqNos(level->board), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(SeqNos(level->goals[0]), (std::vector<int>{2, 1}));
    EXPECT_EQ(SeqNos(level->goals[1]), (std::vector<int>{3, 0}));
    EXPECT_TRUE(level->IsInGoal("apple"));
    EXPECT_FALSE(level->IsInBoard("apple"));
    // The lookup compares the id as written, with its leading mark.
    EXPECT_TRUE(level->IsInBoard("!fruit"));
}

// Opening containers removes their keys; formatting again (a replay) brings them all back, in the
// order first met, holding the very entries of the board and goals.
TEST(Level, AllocateTagRebuildsContainersInFirstMetOrder) {
    const auto level = ReadFile(R"({"duration": 60, "quantity": 0, "badge": "",
        "goals": [[{"id": "cup", "container": "smallChest"}, {"id": "pear", "container": "mysteryBox1"}]],
        "board": [{"id": "lamp", "container": "mysteryBox2"}, {"id": "apple", "container": "smallChest"},
                  {"id": "chestKeyS"}]})");
    ASSERT_TRUE(level);
    level->AllocateTag();
    // The board is walked first and meets mysteryBox2, then smallChest. The goals add cup to the
    // existing smallChest and only then bring in mysteryBox1.
    const std::vector<std::string> order{"mysteryBox2", "smallChest", "mysteryBox1"};
    ASSERT_EQ(Keys(level->Container), order);
    const game::GoalList& chest = *level->Container.Find("smallChest");
    ASSERT_EQ(chest.size(), 2u);
    // These compare pointers, so the container must share the level's own entries and not hold
    // copies.
    EXPECT_EQ(chest[0], level->board[1]);
    EXPECT_EQ(chest[1], level->goals[0][0]);

    // mysteryBox1 stays behind on purpose. Were the rebuild to add to what is left, it would come
    // first and the order below would differ.
    level->Container.Erase("smallChest");
    level->Container.Erase("mysteryBox2");
    ASSERT_EQ(Keys(level->Container), std::vector<std::string>{"mysteryBox1"});
    level->AllocateTag();
    EXPECT_EQ(Keys(level->Container), order);
    EXPECT_EQ(level->Container.Find("smallChest")->size(), 2u);
}

TEST(GoalMeta, ContainerKinds) {
    struct Case {
        std::optional<std::string> container;
        bool isContainer;
        std::string id;
    };
    const std::vector<Case> cases{
        {std::nullopt, false, ""},
        {"smallChest", true, "smallChest"},
        {"mysteryBox7", true, "mysteryBox"},
        {"bigmysteryBoxA", true, "mysteryBox"},
        {"mysteryBox+smallChest", true, "smallChest"},
        {"crate", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        const GoalMeta meta{"cup", 1, c.container, 0};
        EXPECT_EQ(meta.IsContainer(), c.isContainer) << c.container.value_or("(unset)");
        EXPECT_EQ(meta.ContainerId(), c.id) << c.container.value_or("(unset)");
    }
}

TEST(Level, FileFaultsNameTheField) {
    struct Case {
        std::string text;
        std::string fault;
    };
    // The members shared by most cases, without braces, so that each case can add its own goals
    // and board.
    const std::string good = R"("duration": 60, "quantity": 1, "badge": "")";
    const std::vector<Case> cases{
        {"[1, 2]", "Level file T: must hold a JSON object (holds array)"},
        {R"({"duration": 60, "quantity": 1, "goals": [[{"id": "a"}]], "board": []})",
         "Level file T: badge is missing"},
        {R"({"duration": "long", "quantity": 1, "badge": "", "goals": [[{"id": "a"}]], "board": []})",
         "Level file T: duration must be a number (is string)"},
        {"{" + good + R"(, "goals": [[{"id": "a"}], [{"id": "b", "count": "two"}]], "board": []})",
         "Level file T: goals[1][0].count must be an integer (is string)"},
        {"{" + good + R"(, "goals": [[{"id": "a", "count": 0}]], "board": []})",
         "Level file T: goals[0][0].count must be within 1..500 (is 0)"},
        {"{" + good + R"(, "goals": [[{"id": "a"}]], "board": [{"count": 2}]})",
         "Level file T: board[0].id is missing"},
        {"{" + good + R"(, "goals": [[{"id": "a"}]], "board": {}})",
         "Level file T: board must be an array (is object)"},
        {"{" + good + R"(, "goals": [], "board": []})", "Level file T: goals holds no goal group"},
        {"{" + good + R"(, "goals": [[{"id": "a"}], []], "board": []})",
         "Level file T: goals[1] is an empty goal group"},
        {"{" + good + R"(, "goals": [[{"id": "a", "container": 3}]], "board": []})",
         "Level file T: goals[0][0].container must be a string (is number)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> faults;
        ReadFile(c.text, &faults);
        // Exactly one fault is expected per case: a bad field must not set off further messages
        // about the same level.
        ASSERT_EQ(faults.size(), 1u) << c.text;
        EXPECT_EQ(faults[0], c.fault);
    }

    std::vector<std::string> faults;
    // The missing colon after badge is on the second line of the text. Only the start of the
    // message is compared, since the column and the rest depend on the parser.
    EXPECT_FALSE(ReadFile("{\"duration\": 60,\n \"badge\" }", &faults));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_TRUE(faults[0].starts_with("Level file T: is not valid JSON (parse error at line 2, column "))
        << faults[0];
}

TEST(CheckPoint, RoundTripKeepsEveryFieldName) {
    const auto level = ReadFile(R"({"duration": 45, "quantity": 2, "badge": "", "unlock": "u",
        "goals": [[{"id": "cup", "count": 3}]], "board": [{"id": "pear", "container": "smallChest"}]})");
    ASSERT_TRUE(level);
    level->stage = 12;
    level->AllocateTag();
    CheckPoint checkPoint;
    checkPoint.duration = 31.25f;
    checkPoint.level = level;
    // The last angle, 0.1f, is the demanding one. Widened to double it is 0.10000000149..., yet it
    // must be written as 0.1 and read back as the same float.
    checkPoint.status = {{"cup", {0.5f, 1.0f, -2.0f}, {0.0f, 90.0f, 0.1f}}};

    const std::string text = checkPoint.ToText();
    // Two spaces of indentation pick out the checkpoint's own duration; the level's duration lies
    // one step deeper.
    EXPECT_NE(text.find("\n  \"duration\": 31.25,\n"), std::string::npos) << "indented output:\n" << text;
    const std::string expected = R"({"duration": 31.25,
      "level": {"stage": 12, "duration": 45.0, "quantity": 2, "unlock": "u", "badge": "",
        "goals": [[{"id": "cup", "count": 3, "container": null, "seqNo": 0}]],
        "board": [{"id": "pear", "count": 1, "container": "smallChest", "seqNo": 0}],
        "Container": {"smallChest": [{"id": "pear", "count": 1, "container": "smallChest", "seqNo": 0}]}},
      "starReward": 0,
      "status": [{"name": "cup", "position": {"x": 0.5, "y": 1.0, "z": -2.0},
                  "rotation": {"x": 0.0, "y": 90.0, "z": 0.1}}]})";
    // starReward was not set above but is still written, with its default of 0. Dumping both sides
    // again removes the indentation from the comparison.
    EXPECT_EQ(Json::parse(text).dump(), Json::parse(expected).dump());

    JsonReader reader("checkpoint");
    const CheckPoint back = CheckPoint::FromText(text, reader);
    EXPECT_TRUE(reader.Ok());
    EXPECT_EQ(back.ToText(), text);
    EXPECT_EQ(back.status[0].rotation.z, 0.1f);

    JsonReader empty("checkpoint");
    // An empty object is accepted without a fault and gives defaults, unlike a level file, where a
    // missing badge is reported. Code that uses a checkpoint must therefore be ready for a null
    // level.
    const CheckPoint none = CheckPoint::FromText("{}", empty);
    EXPECT_TRUE(empty.Ok());
    EXPECT_FALSE(none.level);
    EXPECT_TRUE(none.status.empty());
    EXPECT_EQ(none.duration, 0.0f);
}

} // namespace
