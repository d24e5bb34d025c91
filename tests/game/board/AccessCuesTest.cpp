/*
 * Walks the shipped levels and checks how goal ids are marked: a goal id has one named mark
 * throughout its level, no two ids share one, and board items that are not goals have none. The
 * bookkeeping starts afresh for each level, so marks may repeat between levels.
 */
#include "game/board/AccessCues.h"

#include "engine/resources/Resources.h"
#include "game/data/Level.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using game::AccessCues;

TEST(AccessCues, EveryShippedLevelGivesEachOfItsGoalIdsAMarkOfItsOwn) {
    engine::Resources resources{HH_TEST_CONTENT_DIR};
    const std::vector<int> numbers = game::Level::FileNumbers(resources);
    ASSERT_FALSE(numbers.empty());
    for (int stage : numbers) {
        const auto level = game::Level::FromFile(resources, game::Level::FilePath(stage));
        ASSERT_NE(level, nullptr) << stage;
        std::map<std::string, std::string> marks;
        std::set<std::string> used;
        for (const game::GoalList& group : level->goals)
            for (const auto& goal : group) {
                const auto mark = AccessCues::MarkIn(*level, goal->id);
                ASSERT_TRUE(mark.has_value()) << "level " << stage << ": " << goal->id;
                const std::string name(AccessCues::MarkName(*mark));
                EXPECT_NE(name, "other") << "level " << stage << ": " << goal->id;
                // emplace leaves an existing entry alone, so when an id returns in a later group,
                // known still holds its first mark and the next check compares against that.
                const auto [known, fresh] = marks.emplace(goal->id, name);
                EXPECT_EQ(known->second, name) << "level " << stage << ": one id, one mark";
                if (fresh) {
                    EXPECT_TRUE(used.insert(name).second)
                        << "level " << stage << ": " << goal->id << " shares the mark " << name;
                }
            }
        for (const auto& board : level->board)
            if (!marks.count(board->id)) {
                EXPECT_FALSE(AccessCues::MarkIn(*level, board->id).has_value())
                    << "level " << stage << ": " << board->id << " is not wanted and carries no mark";
            }
    }
}

} // namespace
