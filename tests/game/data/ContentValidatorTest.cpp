/*
 * Builds small content trees in a temporary folder and checks which faults ValidateContent reports
 * for them. Each test writes a catalogue and its level files, registers item templates where it
 * needs them, then compares both the returned verdict and the collected fault texts. The shipped
 * product list is copied in each time so that it adds no faults of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/resources/ItemTemplate.h"
#include "game/data/ContentValidator.h"
#include "game/data/Level.h"
#include "tests/game/data/TempContent.h"

namespace {

using game::Level;
using game::test::TempContent;

const std::string kFolder = "Json/level/levels/easy/";

// The extra text is spliced in after the type member, so it must begin with a comma, as in the
// tags given to cup.
std::string Item(const std::string& id, const std::string& extra = "") {
    return R"({"id": ")" + id + R"(", "prefab": "Prefab/items/)" + id + R"(", "portrait": "P/)" + id +
           R"(", "type": "normal")" + extra + "}";
}

void RegisterTemplates(TempContent& content, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        // The factories produce nothing, yet the content passes: what counts for the validator is
        // that a template is registered under the prefab path.
        content.Res().RegisterTemplate("Prefab/items/" + id, [](engine::Transform*) { return nullptr; });
    }
}

TEST(ValidateContent, CleanContentHasNoFault) {
    TempContent content("validate-clean");
    content.CopyShipped("Json/store/Products"); // checked on its own elsewhere
    content.Write("Json/level/Items", "{\"items\": [" + Item("apple") + "," + Item("pear") + "," +
                                          Item("cup", R"(, "tags": ["kitchen"])") + "," + Item("chestKeyS") +
                                          "]}");
    // pear is left out on purpose, so that only its file, written below, can satisfy the prefab
    // check.
    RegisterTemplates(content, {"apple", "cup", "chestKeyS"});
    engine::ItemTemplate::InstallSource(content.Res()); // as the game and check-content do
    content.Write("Prefab/items/pear", R"({"parts": [{"shape": "box"}]})"); // a template file counts as well
    // This level sits just within the rules. Pool 'kitchen' holds one item, cup, and one goal
    // draws on it; the small chest has its chestKeyS lying outside containers.
    content.Write(Level::FilePath(1), R"({"duration": 60, "quantity": 1, "badge": "",
        "goals": [[{"id": "?", "count": 2}, {"id": "!kitchen"}]],
        "board": [{"id": "chestKeyS"}, {"id": "pear", "container": "smallChest"}, {"id": "?", "container": "mysteryBox1"}]})");
    content.Write(Level::FilePath(2), R"({"duration": 60, "quantity": 1, "badge": "hard",
        "goals": [[{"id": "pear"}]], "board": []})");

    std::vector<std::string> faults;
    EXPECT_TRUE(game::ValidateContent(content.Res(), faults));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST(ValidateContent, ReportsEveryFaultWithFileAndField) {
    TempContent content("validate-faults");
    content.CopyShipped("Json/store/Products"); // checked on its own elsewhere
    // The second apple, at index 3, repeats the id at index 0. lamp, at index 4, has neither a
    // registered template nor a file.
    content.Write("Json/level/Items", "{\"items\": [" + Item("apple") + "," + Item("pear") + "," +
                                          Item("cup", R"(, "tags": ["kitchen"])") + "," + Item("apple") +
                                          "," + Item("lamp") + "]}");
    RegisterTemplates(content, {"apple", "pear", "cup"});
    // Two goals draw on pool 'kitchen', which holds only cup, so the second one cannot be met. The
    // chest on the board also has no key.
    content.Write(Level::FilePath(1), R"({"duration": 60, "quantity": 1, "badge": "",
        "goals": [[{"id": "!kitchen"}, {"id": "!kitchen"}]], "board": [{"id": "cup", "container": "smallChest"}]})");
    content.Write(Level::FilePath(2),
                  R"({"duration": 60, "quantity": 1, "badge": "", "goals": [[{"id": "apple"}]],)");
    content.Write(Level::FilePath(3), R"({"duration": 60, "quantity": 1, "badge": "",
        "goals": [[{"id": "apple"}, {"id": "foo"}]], "board": [{"id": "pear", "container": "crate"}]})");
    // Level 5 is sound in itself. Its fault comes from the gap at level 4, since levels must be
    // numbered without a break to be reached.
    content.Write(Level::FilePath(5),
                  R"({"duration": 60, "quantity": 1, "badge": "", "goals": [[{"id": "apple"}]],
        "board": []})");
    // A stray file in the level folder must cause no fault, so none is listed for it below.
    content.Write(kFolder + "notes.txt", "not a level");

    std::vector<std::string> faults;
    EXPECT_FALSE(game::ValidateContent(content.Res(), faults));
    const std::string l1 = "Level file " + kFolder + "Level0001: ";
    const std::string l3 = "Level file " + kFolder + "Level0003: ";
    std::vector<std::string> expected{
        "Catalogue Json/level/Items: items[3].id 'apple' is used twice (first at items[0])",
        "Catalogue Json/level/Items: items[4].prefab 'Prefab/items/lamp' is neither a registered template "
        "nor a file",
        l1 + "has a small chest but no 'chestKeyS' outside containers to open it",
        l1 + "goals[0][1].id '!kitchen' needs item 2 of tag pool 'kitchen', which holds 1; the level cannot "
             "be played",
        l3 + "board[0].container 'crate' names neither a small chest nor a mystery box",
        l3 + "goals[0][1].id 'foo' is not in the catalogue; the level cannot be played",
        "Level file " + kFolder + "Level0005: cannot be reached, because " + kFolder + "Level0004 is missing",
    };
    // The parse error's wording is the JSON library's; its file and kind are ours.
    const auto parse = std::find_if(faults.begin(), faults.end(), [](const std::string& fault) {
        return fault.starts_with("Level file " + kFolder +
                                 "Level0002: is not valid JSON (parse error at line 1");
    });
    // This must stop the test when nothing is found, because erasing the end iterator is
    // undefined.
    ASSERT_NE(parse, faults.end());
    faults.erase(parse);
    // Sorting both sides leaves the order of reporting open, while a missing, extra or repeated
    // fault still fails the comparison.
    std::sort(faults.begin(), faults.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(faults, expected);
}

TEST(ValidateContent, NoLevelAtAll) {
    TempContent content("validate-empty");
    content.CopyShipped("Json/store/Products"); // checked on its own elsewhere
    content.Write("Json/level/Items", "{\"items\": []}");
    std::vector<std::string> faults;
    // An empty catalogue is not a fault by itself, so the missing first level is the single entry.
    EXPECT_FALSE(game::ValidateContent(content.Res(), faults));
    EXPECT_EQ(faults, std::vector<std::string>{"Level file " + kFolder +
                                               "Level0001: not found; the game has no level"});
}

} // namespace
