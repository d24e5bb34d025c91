/*
 * Builds the popup templates and checks that their texts stand out enough from what lies behind
 * them. The ratio formula is first pinned to known values, because the later tests rest on it.
 * LowContrastTexts then returns the failing texts of one popup, and a text made faint on purpose
 * shows that the search does find something.
 */
#include "tests/game/play/RevivePopupFixture.h"

#include "support/Contrast.h"

#include "game/scenes/PopupTemplates.h"
#include "game/ui/PopupKit.h"

#include <functional>

namespace {

using testing_support::ContrastRatio;

TEST(ContrastRatio, FollowsTheRelativeLuminanceFormula) {
    // Black has luminance 0 and white 1, and the formula adds 0.05 to both: 1.05 / 0.05 = 21, the
    // largest ratio there is. Equal colours give 1, the smallest.
    EXPECT_NEAR(ContrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21, 1e-9);
    EXPECT_NEAR(ContrastRatio({1, 1, 1, 1}, {1, 1, 1, 1}), 1, 1e-9);
    // Mid grey #777 on white is the classic near miss.
    const float grey = 0x77 / 255.0f;
    // This grey has a luminance of about 0.184, so the ratio is 1.05 / 0.234, or about 4.48, just
    // under the common 4.5 limit.
    EXPECT_NEAR(ContrastRatio({grey, grey, grey, 1}, {1, 1, 1, 1}), 4.48, 0.01);
}

using RevivePopupsContrast = play_test::RevivePopupFixture;

TEST_F(RevivePopupsContrast, EveryPopupsTextReadsAgainstWhatItSitsOn) {
    const std::vector<std::pair<const char*, std::function<engine::GameObject*(engine::Transform*)>>>
        templates{{"time-out", game::BuildRetryPopup},
                  {"level failed", game::BuildLevelFailedPopup},
                  {"pause", game::BuildPausePopup},
                  {"star reward", game::BuildMultiRewardPopup},
                  {"lucky gift", game::BuildLuckyRewardPopup},
                  {"advert break", game::BuildAdBreakPopup},
                  {"shop", game::BuildShopPopup},
                  {"special offer", game::BuildLimitedOfferPopup},
                  {"settings", game::BuildSettingPopup},
                  {"lives", game::BuildLivesPopup},
                  {"chest reward", game::BuildChestRewardPopup}};
    for (const auto& [name, build] : templates) {
        engine::GameObject* popup = build(&canvas->GetGameObject().GetTransform());
        // A popup without texts would pass the contrast check with nothing examined, so at least
        // one is required.
        EXPECT_FALSE(popup->GetComponentsInChildren<engine::Text>(true).empty()) << name;
        for (const auto& low : testing_support::LowContrastTexts(*popup))
            ADD_FAILURE() << name << ": \"" << low.text << "\" at " << low.path << " reads at " << low.ratio
                          << " : 1";
    }
}

TEST_F(RevivePopupsContrast, AFaintTextOnAPanelIsFound) {
    engine::GameObject* popup = game::BuildPausePopup(&canvas->GetGameObject().GetTransform());
    engine::GameObject* border = Child(popup, "PopupBorder");
    // Gold on cream, inside a plain group: the group has no image, so the panel above it counts.
    engine::GameObject* group = engine::GameObject::Create("Group", &border->GetTransform());
    game::kit::Label(*group, "Faint", "faint", 40, game::kit::palette::Gold);
    const auto low = testing_support::LowContrastTexts(*popup);
    // Exactly one hit also shows that the pause popup's own texts pass, leaving the added label as
    // the sole offender.
    ASSERT_EQ(low.size(), 1u);
    EXPECT_EQ(low[0].text, "faint");
    EXPECT_LT(low[0].ratio, 2);
}

} // namespace
