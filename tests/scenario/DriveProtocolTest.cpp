#include "support/DriveProcess.h"

#include <gtest/gtest.h>

using testing_support::RunDrive;
using testing_support::TempDir;

TEST(DriveProtocol, BadLinesGetErrorsAndTheSessionGoesOn) {
    TempDir data("drive");
    auto answers = RunDrive(data.Path(), {
                                             R"({"cmd":"state"})",
                                             "this is not json",
                                             R"({"cmd":"fly"})",
                                             R"({"nocmd":1})",
                                             R"({"cmd":"advance","seconds":-2})",
                                             R"({"cmd":"advance","seconds":0.5})",
                                             R"({"cmd":"quit"})",
                                         });
    ASSERT_EQ(answers.size(), 7u);
    EXPECT_EQ(answers[0]["ok"], true);
    EXPECT_TRUE(answers[0]["scene"].is_string());
    for (int i : {1, 2, 3, 4}) {
        EXPECT_EQ(answers[i]["ok"], false) << answers[i].dump();
        EXPECT_FALSE(answers[i]["error"].get<std::string>().empty());
    }
    EXPECT_EQ(answers[2]["error"], "unknown command 'fly'");
    EXPECT_EQ(answers[5]["ok"], true);
    EXPECT_EQ(answers[5]["frame"], 30);
    EXPECT_EQ(answers[6]["ok"], true);
}

TEST(DriveProtocol, SettingsSurviveQuitAndTheClockMoves) {
    TempDir data("drive-settings");
    auto first = RunDrive(data.Path(), {
                                           R"({"cmd":"settings","set":{"coins":120,"name":"ada"}})",
                                           R"({"cmd":"clock","setTicks":"638396640000000000"})",
                                           R"({"cmd":"clock","shiftSeconds":90})",
                                           R"({"cmd":"kill"})",
                                       });
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[2]["ticks"], 638396640000000000 + 90LL * 10'000'000);

    auto second = RunDrive(data.Path(), {
                                            R"({"cmd":"settings","get":"coins"})",
                                            R"({"cmd":"settings","get":"name"})",
                                            R"({"cmd":"settings","delete":"coins"})",
                                            R"({"cmd":"settings","get":"coins"})",
                                            R"({"cmd":"quit"})",
                                        });
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(second[0]["value"], 120) << "settings set through the protocol are flushed at once";
    EXPECT_EQ(second[1]["value"], "ada");
    EXPECT_TRUE(second[3]["value"].is_null());
}

TEST(DriveProtocol, FreshPlayerAndLaunchesCountedAcrossProcesses) {
    TempDir data("drive-launch");
    const std::vector<std::string> launch = {
        R"({"cmd":"until","scene":"Home","timeout":5})",
        R"({"cmd":"state"})",
        R"({"cmd":"settings","get":"sp_stage"})",
        R"({"cmd":"quit"})",
    };
    auto first = RunDrive(data.Path(), launch);
    ASSERT_EQ(first.size(), 4u);
    ASSERT_EQ(first[0]["ok"], true) << first[0].dump();
    const auto& state = first[1];
    EXPECT_EQ(state["scene"], "Home");
    EXPECT_EQ(state["stage"], 1);
    EXPECT_EQ(state["coins"], 100);
    for (const char* prop : {"hint", "shuffle", "freeze", "magnet", "extraTime"})
        EXPECT_EQ(state["props"][prop], 3) << prop;
    EXPECT_EQ(state["starQuantity"], 0);
    EXPECT_EQ(state["chestStar"], 0);
    EXPECT_EQ(state["chestLevel"], 10);
    EXPECT_EQ(state["starChestTarget"], 50);
    EXPECT_EQ(state["sound"], true);
    EXPECT_EQ(state["vibration"], true);
    EXPECT_EQ(first[2]["value"], 1);

    auto second = RunDrive(data.Path(), launch);
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[2]["value"], 2) << "the second launch on the same data folder counts again";
}
