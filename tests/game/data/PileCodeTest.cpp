/*
 * Checks that a pile's seed turns into a six-character code and back, and that each attempt's
 * random draws depend on its seed alone. The seed test goes through process-wide state in
 * engine::Random, PileSeed and PracticeMode, so its steps build on each other and the last ones
 * put that state back. An attempt's seed is drawn from the generator unless a forced pile or,
 * during practice, a chosen pile takes its place.
 */
#include "game/data/PileCode.h"
#include "game/data/Level.h"
#include "game/data/PileSeed.h"
#include "game/data/PracticeMode.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using game::PileCode;
using game::PileSeed;

TEST(PileCode, EveryCodeNamesOneSeedAndReadsBackAsItself) {
    for (const uint32_t seed :
         {0u, 1u, 21u, 22u, 484u, 123456u, PileCode::Space() / 2, PileCode::Space() - 1}) {
        const std::string code = PileCode::Encode(seed);
        SCOPED_TRACE(code);
        ASSERT_EQ(code.size(), 6u);
        EXPECT_EQ(PileCode::Decode(code), seed);
    }
    EXPECT_EQ(PileCode::Encode(0), "333333");
    EXPECT_EQ(PileCode::Encode(PileCode::Space() - 1), "YYYYYY");
    // A seed past the space has no code of its own and shares the one of its remainder, so Space()
    // + 5 gives the code of 5.
    EXPECT_EQ(PileCode::Encode(PileCode::Space() + 5), PileCode::Encode(5))
        << "seeds wrap into the code space";
    EXPECT_EQ(PileCode::Decode("ac4ftw"), PileCode::Decode("AC4FTW")) << "small letters read as capitals";
}

TEST(PileCode, TheAlphabetHasNoLookAlikes) {
    const std::set<char> letters(PileCode::kAlphabet.begin(), PileCode::kAlphabet.end());
    EXPECT_EQ(letters.size(), PileCode::kAlphabet.size()) << "no character twice";
    // One character of a pair may stay in the alphabet; only both together could be misread.
    for (const std::string pair : {"0O", "OQ", "1I", "1L", "IL", "2Z", "5S", "8B", "UV"})
        EXPECT_FALSE(letters.count(pair[0]) && letters.count(pair[1])) << pair;
    // Six places over n letters give n^6 codes, so passing this takes at least 22 letters: 21^6 is
    // 85,766,121 and 22^6 is 113,379,904.
    EXPECT_GT(PileCode::Space(), 100'000'000u) << "enough piles that a code is never met by chance";
}

TEST(PileCode, ABadCodeSaysWhatIsWrong) {
    struct Case {
        const char* code;
        const char* why;
    };
    for (const Case& bad : std::vector<Case>{{"", "has 6 characters, this one has 0"},
                                             {"AC4F", "has 6 characters, this one has 4"},
                                             {"AC4FTWX", "this one has 7"},
                                             {"AC0FTW", "'0' is not in pile codes"},
                                             {"AC FTW", "' ' is not in pile codes"},
                                             {"ACOFTW", "'O' is not in pile codes"}}) {
        std::string why;
        EXPECT_FALSE(PileCode::Decode(bad.code, &why)) << bad.code;
        EXPECT_NE(why.find(bad.why), std::string::npos) << bad.code << ": " << why;
    }
}

// Each attempt reseeds the generator: the same seed gives the same draws, whatever came before.
TEST(PileSeed, AnAttemptsDrawsFollowFromItsSeedAlone) {
    auto draws = [] {
        std::vector<float> values;
        for (int i = 0; i < 8; ++i)
            values.push_back(engine::Random::Value());
        return values;
    };
    engine::Random::Seed(5);
    const uint32_t first = PileSeed::NextAttempt();
    EXPECT_LT(first, PileCode::Space());
    EXPECT_EQ(PileSeed::Current(), first);
    const std::vector<float> pile = draws();

    engine::Random::Seed(5);
    EXPECT_EQ(PileSeed::NextAttempt(), first) << "a seeded run draws the same attempt seeds";
    EXPECT_EQ(draws(), pile);

    // Seeded with another number on purpose, so that getting first back shows the forced pile at
    // work and not a repeated draw.
    engine::Random::Seed(777);
    PileSeed::Force(first);
    EXPECT_EQ(PileSeed::NextAttempt(), first) << "a forced pile wins over the generator";
    EXPECT_EQ(draws(), pile);
    PileSeed::Force(std::nullopt);

    // A practice pile typed in is used only while a practice runs.
    game::PracticeMode::ChosenPile(first + 1);
    // With 5 the generator offers first again, which can be told apart from the chosen first + 1.
    engine::Random::Seed(5);
    EXPECT_EQ(PileSeed::NextAttempt(), first) << "no practice: the chosen pile is not used";
    game::PracticeMode::Begin(std::make_shared<game::Level>());
    EXPECT_EQ(PileSeed::NextAttempt(), first + 1) << "in practice every attempt replays the chosen pile";
    EXPECT_EQ(PileSeed::NextAttempt(), first + 1);
    // All of this outlives the test, so it is undone for whichever test runs next in the process.
    game::PracticeMode::End();
    game::PracticeMode::ChosenPile(std::nullopt);
    PileSeed::Clear();
    EXPECT_FALSE(PileSeed::Current());
}
