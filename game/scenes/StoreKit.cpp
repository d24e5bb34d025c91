/*
 * Builds the UI pieces that show what a purchase holds, and the waiting and message layers around
 * them. ContentsRow asks KindColor, KindCaption and AmountText how each reward looks; OfferPicture
 * frames such a row under a headline; OfferFace makes three of those pictures and hands them to
 * the popup through its public fields. No state is kept here: what is built hangs under the object
 * passed in. The overlay, the toast and the offer parts come out inactive and stay hidden until
 * other code activates them.
 */
#include "game/scenes/StoreKit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/props/TipsManager.h"
#include "game/services/I18n.h"
#include "game/store/LimitedCountDown.h"
#include "game/store/LimitedOfferPopup.h"
#include "game/ui/PopupKit.h"

#include <algorithm>

namespace game::storekit {

glm::vec4 KindColor(RewardType kind) {
    switch (kind) {
    case RewardType::HINT:
        return {0.27f, 0.18f, 0.55f, 1};
    case RewardType::SHUFFLE:
        return kit::popup::Advert;
    case RewardType::MAGNET:
        return kit::popup::Cancel;
    case RewardType::EXTRATIME:
        return kit::popup::Confirm;
    case RewardType::FREEZE:
        return {0.05f, 0.40f, 0.55f, 1};
    case RewardType::GOLDCOIN:
        return kit::popup::Coins;
    case RewardType::LIFE_NO_LIMITED_TIME:
        return {0.62f, 0.10f, 0.30f, 1};
    default:
        // NOADS has no case above, so it shares this colour with any other kind not listed.
        return kit::popup::Ink;
    }
}

std::string KindCaption(RewardType kind) {
    switch (kind) {
    case RewardType::HINT:
        return "Hint";
    case RewardType::SHUFFLE:
        return "Shuffle";
    case RewardType::MAGNET:
        return "Magnet";
    case RewardType::EXTRATIME:
        return "Time";
    case RewardType::FREEZE:
        return "Freeze";
    case RewardType::GOLDCOIN:
        return "Coins";
    case RewardType::LIFE_NO_LIMITED_TIME:
        return "Lives";
    case RewardType::NOADS:
        return "No ads";
    default:
        return "";
    }
}

std::string AmountText(RewardType kind, int amount) {
    if (kind == RewardType::LIFE_NO_LIMITED_TIME)
        return I18n::Instance().Translate("{0}h", {amount});
    if (kind == RewardType::NOADS)
        return "∞";
    return std::to_string(amount);
}

void ContentsRow(engine::GameObject& parent, const Contents& contents, glm::vec2 position, float tileWidth) {
    const float step = tileWidth + 10;
    // The first tile's centre lies half a row to the left. Three tiles of 200 around x 0 give a
    // step of 210 and centres at -210, 0 and 210; a single tile sits on position itself.
    float x = position.x - step * static_cast<float>(contents.size() - 1) / 2;
    for (const auto& [kind, amount] : contents) {
        engine::Image* tile = kit::Panel(parent, std::string(RewardName(kind)), {0.5f, 0.5f}, {x, position.y},
                                         {tileWidth, 150}, KindColor(kind));
        tile->RaycastTarget(false);
        // A kind's name ("Shuffle") stays on one line of a narrow tile, at the large text size too.
        const int captionSize = std::min(28, static_cast<int>(tileWidth / 5.2f));
        // At a tile width of 120 captionSize is 23 (120 / 5.2, cut to a whole number); from 146 up
        // it stays at 28.
        engine::Text* caption =
            kit::Label(tile->GetGameObject(), "Caption", I18n::Instance().Translate(KindCaption(kind)),
                       captionSize, kit::palette::White, {tileWidth, 40});
        kit::Place(caption, {0, 45});
        // The length tested below is in bytes, and "∞" takes three in UTF-8, so it keeps the large
        // size on a narrow tile, as "500" does; "1000" on a tile of 120 drops to 34.
        const std::string text = AmountText(kind, amount);
        // Four digits still fit a narrow tile.
        const int size = text.size() > 3 && tileWidth < 150 ? 34 : 46;
        engine::Text* count =
            kit::Label(tile->GetGameObject(), "Amount", text, size, kit::palette::White, {tileWidth, 70});
        kit::Place(count, {0, -20});
        x += step;
    }
}

engine::GameObject* CoinPicture(engine::Transform* parent) {
    return kit::FlyingPicture(parent, "Coin", 80, engine::UiShape::Circle);
}

engine::GameObject* LoadingOverlay(engine::GameObject& root) {
    engine::Image* overlay = kit::Backdrop(root, "Loading", {0, 0, 0, 0.55f});
    engine::Image* box =
        kit::Panel(overlay->GetGameObject(), "Box", {0.5f, 0.5f}, {0, 0}, {520, 180}, kit::popup::Ink);
    kit::Label(box->GetGameObject(), "Label", I18n::Instance().Translate("Loading..."), 56,
               kit::palette::White, {500, 160});
    overlay->GetGameObject().SetActive(false);
    return &overlay->GetGameObject();
}

TipsManager* TipsToast(engine::GameObject& root) {
    engine::GameObject* holder = engine::GameObject::Create("Tips", &root.GetTransform());
    holder->Layer(engine::Layers::UI);
    auto& rect = engine::RectTransform::Of(*holder);
    // Anchored to the middle of the parent's top edge, so the -360 below is measured down from
    // that edge whatever the screen's height.
    rect.Anchors({0.5f, 1}, {0.5f, 1});
    rect.SizeDelta({900, 160});
    rect.AnchoredPosition({0, -360});
    engine::Image* message =
        kit::Panel(*holder, "Message", {0.5f, 0.5f}, {0, 0}, {860, 140}, kit::popup::Ink);
    message->RaycastTarget(false);
    kit::Label(message->GetGameObject(), "Label", "", 52, kit::palette::White, {840, 130});
    // The component sits on the holder, while its tips field points at the message panel inside.
    // The holder is what gets switched off, so activating the panel alone would show nothing.
    auto* tips = holder->AddComponent<TipsManager>();
    tips->tips = &message->Rect();
    holder->SetActive(false);
    return tips;
}

namespace {

// One offer's picture: its headline and what it holds.
engine::GameObject* OfferPicture(engine::GameObject& parent, const std::string& name,
                                 const std::string& headline, const std::string& product, glm::vec2 position,
                                 glm::vec2 size) {
    engine::Image* picture = kit::Panel(parent, name, {0.5f, 0.5f}, position, size, kit::popup::Title);
    picture->RaycastTarget(false);
    engine::GameObject& object = picture->GetGameObject();
    engine::Text* title = kit::Label(object, "Headline", I18n::Instance().Translate(headline), 60,
                                     kit::palette::White, {size.x - 40, 90});
    kit::Place(title, {0, size.y / 2 - 60});
    const Contents& contents = LimitedOfferPopup::OfferContents().at(product);
    // More than three entries share the width less 80, with 10 per tile for the gap: seven on a
    // picture 900 wide get 820 / 7 - 10, about 107 each. Up to three get 200 each, a row of at
    // most 620, which the picture must be wide enough to hold.
    const float tile = contents.size() > 3
                           ? std::min(120.0f, (size.x - 80) / static_cast<float>(contents.size()) - 10)
                           : 200.0f;
    ContentsRow(object, contents, {0, -10}, tile);
    object.SetActive(false);
    return &object;
}

} // namespace

void OfferFace(engine::GameObject& parent, LimitedOfferPopup& offer, glm::vec2 position, glm::vec2 size) {
    // The three pictures and the "no offer" note share one position and size and would cover each
    // other, so each starts inactive.
    offer.SpecialOffer =
        OfferPicture(parent, "SpecialOffer", "No ads forever", LimitedOfferPopup::kOffer1, position, size);
    offer.SpecialOffer2 =
        OfferPicture(parent, "SpecialOffer2", "Big pack", LimitedOfferPopup::kOffer2, position, size);
    offer.SpecialOffer3 =
        OfferPicture(parent, "SpecialOffer3", "Starter pack", LimitedOfferPopup::kOffer3, position, size);
    engine::Image* none = kit::Panel(parent, "NoOffer", {0.5f, 0.5f}, position, size, kit::popup::Border);
    none->RaycastTarget(false);
    kit::BodyText(none->GetGameObject(), "Message", "No offer right now", {0, 0}, {size.x - 60, 140}, 52);
    none->GetGameObject().SetActive(false);
    offer.NoOffer = &none->GetGameObject();

    // The countdown sits on the picture's lower edge.
    engine::Image* clock = kit::Panel(parent, "CountDown", {0.5f, 0.5f},
                                      {position.x, position.y - size.y / 2 + 45}, {420, 80}, kit::popup::Ink);
    // For a picture 600 high centred at y 0 the clock is placed at -255, 45 above the lower edge
    // at -300.
    clock->RaycastTarget(false);
    // Switched off before the component is added, so the component's fields are filled in before
    // the panel is next activated.
    clock->GetGameObject().SetActive(false);
    auto* countdown = clock->GetGameObject().AddComponent<LimitedCountDown>();
    countdown->CountdownText =
        kit::Label(clock->GetGameObject(), "Time", "00:00:00", 52, kit::palette::White, {400, 76});
    countdown->TimeOutHide = false;
    offer.CownDown = &clock->GetGameObject();
}

} // namespace game::storekit
