#pragma once

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

// The popup templates of the two scenes. Each makes its popup, inactive, under parent, with its
// frame (GameEndPopUp) at the root and its content component below it.

// LEVEL_TIMEOUT: the retry offers (RetryPopup) and the loss panel.
engine::GameObject* BuildRetryPopup(engine::Transform* parent);
// LEVEL_FAILED: replay (checked) or home (cancelled).
engine::GameObject* BuildLevelFailedPopup(engine::Transform* parent);
// GAME_PAUSE: resume (closed), restart (checked), home (cancelled).
engine::GameObject* BuildPausePopup(engine::Transform* parent);

// MULTI_REWARD: the stars won and the advert multiplier (MultiReward).
engine::GameObject* BuildMultiRewardPopup(engine::Transform* parent);
// LUCKY_REWARD: the lucky gift (LuckyReward).
engine::GameObject* BuildLuckyRewardPopup(engine::Transform* parent);
// CHEST_REWARD: a chest's reward and its claims, or what it still needs (ChestReward).
engine::GameObject* BuildChestRewardPopup(engine::Transform* parent);
// AD_BREAK: the short screen before an interstitial.
engine::GameObject* BuildAdBreakPopup(engine::Transform* parent);

// SHOPPING: the scrolling list of bundles, coin packs, the running offer, advert removal and the
// free coins (ShopManager), with the reward panel (PurchaseSuccess).
engine::GameObject* BuildShopPopup(engine::Transform* parent);
// SPECIAL_OFFER: the offer on show, its price and countdown (LimitedOfferPopup).
engine::GameObject* BuildLimitedOfferPopup(engine::Transform* parent);

// SETTING_PAGE: sound, vibration, restore, contact and the accessibility page (SettingPage).
engine::GameObject* BuildSettingPopup(engine::Transform* parent);
// NO_MORE_LIFE: the lives, the time to the next one, and the two refills (HealthPoint).
engine::GameObject* BuildLivesPopup(engine::Transform* parent);

// PROP_EXCHANGE: three of one prop or booster for coins (PropExchange).
engine::GameObject* BuildPropExchangePopup(engine::Transform* parent);
// BOOSTERS_SELECT: the level title, the two boosters, the UFO panel, play and info (BoostersSelect).
engine::GameObject* BuildBoostersSelectPopup(engine::Transform* parent);
// UFO_INFORMATION: what the UFO rush does.
engine::GameObject* BuildUfoInformationPopup(engine::Transform* parent);

// PRACTICE_SELECT: the levels to practise, the timer switch and the pile (PracticeSelect).
engine::GameObject* BuildPracticeSelectPopup(engine::Transform* parent);
// PILE_CODE: the key grid that types a pile code (PileCodeEntry).
engine::GameObject* BuildPileCodePopup(engine::Transform* parent);
// PRACTICE_END: a practice run won or out of time: play again (checked) or home (cancelled).
engine::GameObject* BuildPracticeEndPopup(engine::Transform* parent);

} // namespace game
