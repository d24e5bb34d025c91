/*
 * Checks when the review prompt may appear, that it outlives a scene change, and that a final
 * answer is stored. The review object is one shared instance, so the fixture attaches a new
 * in-memory store before each test and detaches it afterwards.
 */
#include "game/services/StoreReview.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/UrlOpener.h"
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>

using game::RatingAnswer;
using game::StoreReview;

namespace {

class StoreReviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        runtime.RegisterScene("Main", [](engine::Scene&) {});
        runtime.RegisterScene("Home", [](engine::Scene&) {});
        runtime.LoadScene("Main");
        runtime.Step();
        review.Attach(store.get());
        // Empties the list of opened addresses, so that what a test finds there is its own.
        engine::UrlOpener::TakeOpened();
    }
    void TearDown() override {
        // The store is detached before a leftover prompt is answered, so the cleanup answer has no
        // store to write to. Without it the prompt would still be showing in the next test.
        review.Attach(nullptr);
        if (review.Showing())
            review.Answer(RatingAnswer::Postpone);
        runtime.Step();
    }

    engine::Runtime runtime;
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::InMemory();
    StoreReview& review = StoreReview::Instance();
};

// The level asks just before it loads the home screen: the prompt must outlive the level scene.
TEST_F(StoreReviewTest, ThePromptSurvivesTheSceneChangeAndDoesNotStack) {
    ASSERT_TRUE(review.CanRequest());
    review.RequestReview();
    runtime.LoadScene("Home");
    runtime.Step();
    EXPECT_TRUE(review.Showing());
    EXPECT_FALSE(review.CanRequest()) << "one prompt at a time";
    review.Answer(RatingAnswer::Postpone);
    runtime.Step();
    EXPECT_FALSE(review.Showing());
    EXPECT_TRUE(review.CanRequest());
    EXPECT_TRUE(engine::UrlOpener::TakeOpened().empty());
}

// A refusal is final: the done key is set to 1 in the store, and a later request is ignored.
// Postpone, in the test above, leaves the way open to ask again.
TEST_F(StoreReviewTest, AnsweredOnceItNeverAsksAgain) {
    review.RequestReview();
    review.Answer(RatingAnswer::Refuse);
    runtime.Step();
    EXPECT_TRUE(review.Done());
    EXPECT_EQ(store->GetInt(StoreReview::kDoneKey), 1);
    review.RequestReview();
    EXPECT_FALSE(review.Showing());
}

TEST_F(StoreReviewTest, WithoutAStoreItDoesNotAsk) {
    review.Attach(nullptr);
    review.RequestReview();
    EXPECT_FALSE(review.Showing());
}

} // namespace
