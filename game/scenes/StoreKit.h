#pragma once

#include "game/store/ShopContents.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

class LimitedOfferPopup;
class TipsManager;

// Pieces the shop and the offer popup share.
namespace storekit {

// Colours of the reward kinds; white text reads on each.
glm::vec4 KindColor(RewardType kind);
// The short caption of a kind ("Hint", "Coins", ...).
std::string KindCaption(RewardType kind);
// "500", "5", or "6h" for hours of unlimited lives.
std::string AmountText(RewardType kind, int amount);

// A row of tiles, one per entry (NOADS included), centred at position under parent.
void ContentsRow(engine::GameObject& parent, const Contents& contents, glm::vec2 position, float tileWidth);
// A flying coin picture (a template for coin flights).
engine::GameObject* CoinPicture(engine::Transform* parent);
// The busy overlay over the whole screen, inactive.
engine::GameObject* LoadingOverlay(engine::GameObject& root);
// The message toast near the screen's top, inactive.
TipsManager* TipsToast(engine::GameObject& root);
// The three offer pictures, the countdown, the price on the buy button and the "no offer" note,
// wired into offer; the pictures are size wide and high around position.
void OfferFace(engine::GameObject& parent, LimitedOfferPopup& offer, glm::vec2 position, glm::vec2 size);

} // namespace storekit

} // namespace game
