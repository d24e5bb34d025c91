#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/Level.h"
#include "game/data/LookAlikeCheck.h"
#include "game/data/ResLoader.h"
#include "tests/game/data/TempContent.h"

namespace {

using game::Level;
using game::LookAlikeCheck;
using game::test::TempContent;

std::string Sphere(const std::string& colour, float size) {
    const std::string s = std::to_string(size);
    return R"({"shape": "sphere", "size": [)" + s + "," + s + "," + s + R"(], "color": ")" + colour + R"("})";
}

// Items a colour-blind player could confuse: the yellow lemon and ball (the lemon's green leaf is too
// small to count), the red cherry and the olive leaf (close only without red or green cones); the
// yellow pencil has the lemon's colour but not its shape.
void WriteItems(TempContent& content) {
    const struct {
        const char* id;
        std::string parts;
        const char* tags;
    } items[] = {
        {"lemon",
         Sphere("#f2d43a", 0.6f) +
             R"(, {"shape": "wedge", "size": [0.2, 0.05, 0.1], "color": "#2f8f2a", "offset": [0, 0.3, 0]})",
         "fruit"},
        {"cherry", Sphere("#d94033", 0.6f), "fruit"},
        {"ball", Sphere("#e6d444", 0.64f), "sport"},
        {"leaf", Sphere("#738c26", 0.62f), "sport"},
        {"pencil", R"({"shape": "box", "size": [0.1, 0.8, 0.1], "color": "#f2d43a"})", "tool"},
    };
    std::string catalogue;
    for (const auto& item : items) {
        content.Write(std::string("Prefab/items/") + item.id, R"({"parts": [)" + item.parts + "]}");
        catalogue += std::string(catalogue.empty() ? "" : ",") + R"({"id": ")" + item.id +
                     R"(", "prefab": "Prefab/items/)" + item.id +
                     R"(", "portrait": "P/x", "type": "normal", "tags": [")" + item.tags + R"("]})";
    }
    content.Write("Json/level/Items", R"({"items": [)" + catalogue + "]}");
}

void WriteLevel(TempContent& content, int stage, const std::string& goals, const std::string& board) {
    content.Write(Level::FilePath(stage), R"({"duration": 60, "quantity": 1, "badge": "", "goals": [[)" +
                                              goals + R"(]], "board": [)" + board + "]}");
}

TEST(LookAlikeCheck, WarnsOfWantedItemsThatLookLikeAnotherItemOfTheLevel) {
    TempContent content("look-alikes");
    WriteItems(content);
    WriteLevel(content, 1, R"({"id": "lemon", "count": 3})",
               R"({"id": "ball"}, {"id": "pencil"}, {"id": "cherry"})");
    // Two look-alike decoys confuse nobody; the wanted cherry looks like the leaf to some eyes.
    WriteLevel(content, 2, R"({"id": "cherry"})",
               R"({"id": "leaf"}, {"id": "lemon"}, {"id": "ball", "container": "mysteryBox1"})");
    // A tag is judged as the item it stands for: the fruit pool's first, the lemon.
    WriteLevel(content, 3, R"({"id": "!fruit"})", R"({"id": "ball"})");
    WriteLevel(content, 4, R"({"id": "pencil"}, {"id": "cherry"})", R"({"id": "ball"})");

    game::ResLoader loader(content.Res());
    std::vector<std::string> warnings;
    LookAlikeCheck(content.Res(), loader).CheckAll(warnings);
    ASSERT_EQ(warnings.size(), 3u) << ::testing::PrintToString(warnings);
    EXPECT_NE(warnings[0].find(Level::FilePath(1) + ": look-alikes 'ball' and 'lemon': colour difference"),
              std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[0].find("to a typical eye"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find(Level::FilePath(2) + ": look-alikes 'cherry' and 'leaf'"), std::string::npos)
        << warnings[1];
    EXPECT_NE(warnings[1].find("anopia (under 10)"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[2].find(Level::FilePath(3) + ": look-alikes 'ball' and 'lemon'"), std::string::npos)
        << warnings[2];
}

TEST(LookAlikeCheck, LookIsTheBiggestColourAndTheScaledExtents) {
    engine::ItemTemplate item;
    item.scale = 2;
    item.parts = {{"box", {0.2f, 0.4f, 0.2f}, {1, 0, 0, 1}, {0, 0, 0}, {0, 0, 0}},
                  {"box", {0.2f, 0.4f, 0.2f}, {1, 0, 0, 1}, {0.3f, 0, 0}, {0, 0, 0}},
                  {"sphere", {0.32f, 0.32f, 0.32f}, {0, 0, 1, 1}, {0, 0.5f, 0}, {0, 0, 0}},
                  // lying on its side: 0.6 long on x once turned
                  {"box", {0.1f, 0.6f, 0.1f}, {0, 1, 0, 1}, {0, -0.5f, 0}, {0, 0, 90}}};
    const LookAlikeCheck::Look look = LookAlikeCheck::Look::Of(item);
    // The blue ball (0.017) fills more than either red box (0.016), less than both together.
    EXPECT_EQ(look.colour, glm::vec3(1, 0, 0));
    // y: -0.55..0.66, x: -0.3..0.4, z: -0.16..0.16, times 2.
    EXPECT_NEAR(look.extents.x, 2.42f, 1e-4f);
    EXPECT_NEAR(look.extents.y, 1.4f, 1e-4f);
    EXPECT_NEAR(look.extents.z, 0.64f, 1e-4f);
}

} // namespace
