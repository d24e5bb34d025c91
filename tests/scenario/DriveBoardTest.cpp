#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::RunDrive;
using testing_support::TempDir;

namespace {

// The level scene of stage 30 (a pile), let to settle: the state lists its items, and the highest
// item of the box's lower part, dragged away from the hole, ends up in the box's upper half.
TEST(DriveBoard, ListsTheBoardAndDragsAnItemAway) {
    TempDir data("drive-board");
    auto setup = RunDrive(data.Path(), {R"({"cmd":"settings","set":{"stage_key":29}})", R"({"cmd":"quit"})"});
    ASSERT_EQ(setup.size(), 2u);

    auto first =
        RunDrive(data.Path(), {R"({"cmd":"advance","seconds":3})", R"({"cmd":"state"})", R"({"cmd":"quit"})"},
                 "--scene Main --seed 5");
    ASSERT_EQ(first.size(), 3u);
    const auto& level = first[1]["level"];
    ASSERT_TRUE(level.is_object()) << first[1].dump();
    EXPECT_EQ(level["stage"], 30);
    ASSERT_GT(level["items"].size(), 10u);
    nlohmann::json top;
    for (const auto& item : level["items"]) {
        EXPECT_TRUE(item["uid"].is_number_unsigned());
        EXPECT_FALSE(item["id"].get<std::string>().empty());
        EXPECT_EQ(item["position"].size(), 3u);
        // A settled pile may leave an item lying on the hole's doors, in the match zone.
        EXPECT_TRUE(item["match"].is_boolean());
        const bool lower = item["position"][2].get<double>() < 3.0;
        if (lower && !item["match"].get<bool>() &&
            (top.is_null() || item["position"][1] > top["position"][1]))
            top = item;
    }
    ASSERT_FALSE(top.is_null()) << "the test wants an item in the lower part of the box";

    // The same seed builds the same pile: the uid and the place are the same in a new run.
    const std::string uid = std::to_string(top["uid"].get<uint64_t>());
    auto second = RunDrive(data.Path(),
                           {R"({"cmd":"advance","seconds":3})",
                            R"({"cmd":"drag","uid":)" + uid + R"(,"to":"away","seconds":0.5})",
                            R"({"cmd":"advance","seconds":1})", R"({"cmd":"state"})",
                            R"({"cmd":"drag","uid":987654321,"to":"away"})",
                            R"({"cmd":"drag","uid":)" + uid + R"(,"to":"nowhere"})", R"({"cmd":"quit"})"},
                           "--scene Main --seed 5");
    ASSERT_EQ(second.size(), 7u);
    ASSERT_EQ(second[1]["ok"], true) << second[1].dump();
    EXPECT_GT(second[1]["held"][1].get<double>(), 2.0) << "the item was carried at the drag height";
    const nlohmann::json* moved = nullptr;
    for (const auto& item : second[3]["level"]["items"])
        if (item["uid"] == top["uid"])
            moved = &item;
    ASSERT_NE(moved, nullptr);
    EXPECT_GT((*moved)["position"][2].get<double>(), 3.0) << "dropped in the upper half of the box";
    EXPECT_LT((*moved)["position"][1].get<double>(), 2.0) << "and fell back into the box";
    EXPECT_EQ(second[4]["ok"], false);
    EXPECT_EQ(second[4]["error"], "no item with uid 987654321 on the board");
    EXPECT_EQ(second[5]["ok"], false);
}

} // namespace
