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
