/*
 * Builds the shop popup: a scrolling list of offers, bundles, coin packs and buttons, with a
 * loading look, a toast and a reward panel over it. The helpers each build one kind of row or
 * picture; BuildShopPopup stacks them and fills ShopManager, which takes the purchase clicks and
 * holds the price labels. Flying pictures are passed as functions that make a new one. The list is
 * wired while the popup is inactive, and the manager's object is switched on last, so the
 * component finds its fields set.
 */
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayout.h"
#include "game/props/TipsManager.h"
#include "game/scenes/PopupTemplates.h"
#include "game/scenes/StoreKit.h"
#include "game/services/GameEndPopUp.h"
#include "game/services/I18n.h"
#include "game/store/AdsFreeCoinButton.h"
#include "game/store/ButtonStateManager.h"
#include "game/store/LimitedOfferPopup.h"
#include "game/store/PurchaseSuccess.h"
#include "game/store/ShopManager.h"
#include "game/ui/PopupKit.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace game {

namespace {

engine::Text* FaceText(engine::GameObject& parent, const std::string& name, const std::string& text, int size,
                       glm::vec2 position, glm::vec2 box) {
    engine::Text* label = kit::Label(parent, name, text, size, kit::palette::White, box);
    kit::Place(label, position);
    return label;
}

// The free-coins button: its available look counts the claims left, its used-up look the time
// until they come back.
engine::GameObject* FreeCoins(engine::GameObject& row) {
    I18n& i18n = I18n::Instance();
    // Both looks and the face share one size, so swapping them leaves the button's outline as it
    // is.
    const glm::vec2 size{900, 280};
    engine::Image* face = kit::Panel(row, "AdsFreeCoin", {0.5f, 0.5f}, {0, 0}, size, kit::popup::Advert);
    auto* button = face->GetGameObject().AddComponent<engine::Button>();
    button->TargetGraphic(face);
    auto* free = face->GetGameObject().AddComponent<AdsFreeCoinButton>();

    engine::GameObject* normal = engine::GameObject::Create("Normal", &face->GetTransform());
    normal->Layer(engine::Layers::UI);
    engine::RectTransform::Of(*normal).SizeDelta(size);
    kit::Panel(*normal, "Coin", {0.5f, 0.5f}, {-250, 30}, {110, 110}, kit::palette::Gold,
               engine::UiShape::Circle);
    FaceText(*normal, "Title", i18n.Translate("Free coins"), 56, {60, 60}, {480, 80});
    engine::Text* watch =
        FaceText(*normal, "Watch", i18n.Translate("Watch an advert for 10 coins"), 32, {60, -10}, {540, 92});
    // Takes the same spot as the line above, so just one of the two may be active.
    // ButtonStateManager swaps them inside the available look, while AdsFreeCoinButton gets that
    // look and the used-up one.
    engine::Text* loading =
        FaceText(*normal, "Loading", i18n.Translate("Loading..."), 32, {60, -10}, {540, 60});
    loading->GetGameObject().SetActive(false);
    FaceText(*normal, "Left", i18n.Translate("Left today:"), 36, {-60, -80}, {300, 60});
    free->number = FaceText(*normal, "number", "10", 40, {130, -80}, {120, 60});

    engine::Image* used =
        kit::Panel(face->GetGameObject(), "Disable", {0.5f, 0.5f}, {0, 0}, size, kit::popup::Ink);
    used->RaycastTarget(false);
    FaceText(used->GetGameObject(), "Title", i18n.Translate("More free coins in"), 44, {0, 50}, {640, 70});
    free->Timer = FaceText(used->GetGameObject(), "Timer", "00:00:00", 64, {0, -40}, {400, 90});
    used->GetGameObject().SetActive(false);

    auto* state = face->GetGameObject().AddComponent<ButtonStateManager>();
    // Here normal is the watch line, not the object called normal above: loading replaces that one
    // line and leaves the title and the count in view.
    state->normal = &watch->GetGameObject();
    state->loading = &loading->GetGameObject();

    free->Normal = normal;
    free->Disable = &used->GetGameObject();
    free->CoinPrefab = storekit::CoinPicture;
    engine::Ref<AdsFreeCoinButton> self(free);
    engine::Ref<ButtonStateManager> look(state);
    button->OnClick().AddListener([self, look] {
        if (self && look)
            self->AdReward(*look);
    });
    return &face->GetGameObject();
}

// Heights of the list's rows; with the offer block they add up to the list's heights.
constexpr float kFreeCoinsRow = 320;
// The rows before the details add up to 320 + 500 + 500 + 220 + 287 = 1827, the details to 3 x 560
// + 3 x 220 + 340 + 327 = 3007. ShopManager keeps the list's heights as its own constants, so a
// change here has to be made there too, or the list ends too early or leaves a gap.
constexpr float kBundleRow = 500;
constexpr float kBigBundleRow = 560;
constexpr float kCoinRow = 220;
constexpr float kMoreRow = 287;
constexpr float kNoAdsRow = 340;
constexpr float kRestoreRow = 327;
constexpr float kRowWidth = 960;

// An empty slot of the list, as tall as height.
engine::GameObject* Row(engine::GameObject& content, const std::string& name, float height) {
    // Sets a size but no position: the vertical layout on the content places the rows, in the
    // order they are made.
    engine::GameObject* row = engine::GameObject::Create(name, &content.GetTransform());
    row->Layer(engine::Layers::UI);
    engine::RectTransform::Of(*row).SizeDelta({kRowWidth, height});
    return row;
}

// The buy button of a row; its label shows the store's price.
engine::Button* BuyButton(engine::GameObject& row, ShopManager& shop, const std::string& product,
                          glm::vec2 position, glm::vec2 size) {
    // The text is a placeholder until a price arrives. Its size is capped by the width: 340 / 7.5
    // gives 45, 320 gives 42.
    engine::Button* buy = kit::PlainButton(row, "Buy", "Loading...", position, size, kit::popup::Confirm);
    engine::Text* label = buy->GetGameObject().GetComponentInChildren<engine::Text>(true);
    // "Loading..." stays on one line on a narrow button, at the large text size too.
    label->FontSize(std::min(label->FontSize(), static_cast<int>(size.x / 7.5f)));
    // Files the label under its product so the shop can write the price into it. There is one
    // label per product: a second button for the same product would replace this entry.
    shop.Prices[product] = label;
    kit::OnClickCall(buy, engine::Ref<ShopManager>(&shop), &ShopManager::Purchase, product);
    return buy;
}

std::string DisplayName(const std::string& product) {
    // "MasterBundle" reads "Master Bundle".
    std::string name;
    for (char c : product) {
        // No space goes before the first letter. Each later capital gets one, so a run of capitals
        // would be split letter by letter. The cast is needed because isupper is undefined for
        // negative char values.
        if (!name.empty() && std::isupper(static_cast<unsigned char>(c)))
            name += ' ';
        name += c;
    }
    // The spaced name is the key for the translation, so a table entry has to read "Master
    // Bundle", not "MasterBundle".
    return I18n::Instance().Translate(name);
}

// The card is 30 shorter than its row, which leaves 15 free above and below. Title and buy button
// are measured from the card's edges: in a 560 row the card is 530 high, the title sits at 265 -
// 60 = 205 and the button at -265 + 80 = -185.
engine::GameObject* BundleRow(engine::GameObject& content, ShopManager& shop, const std::string& product,
                              const Contents& contents, float height) {
    engine::GameObject* row = Row(content, product, height);
    engine::Image* card =
        kit::Panel(*row, "Card", {0.5f, 0.5f}, {0, 0}, {920, height - 30}, kit::popup::Neutral);
    // The card must not catch the pointer, so that a drag that starts on it reaches the scrolling
    // window behind.
    card->RaycastTarget(false);
    engine::Text* title = kit::Label(card->GetGameObject(), "Title", DisplayName(product), 58,
                                     kit::palette::White, {600, 90}, engine::TextAnchor::MiddleLeft);
    kit::Place(title, {-140, (height - 30) / 2 - 60});
    storekit::ContentsRow(card->GetGameObject(), contents, {0, 10}, 118);
    BuyButton(*row, shop, product, {250, -(height - 30) / 2 + 80}, {340, 110});
    return row;
}

// coins is used for the label alone; what is bought depends on product. The caller has to keep the
// two in step.
engine::GameObject* CoinRow(engine::GameObject& content, ShopManager& shop, const std::string& product,
                            int coins) {
    engine::GameObject* row = Row(content, product, kCoinRow);
    engine::Image* card =
        kit::Panel(*row, "Card", {0.5f, 0.5f}, {0, 0}, {920, kCoinRow - 30}, kit::popup::Coins);
    card->RaycastTarget(false);
    kit::Panel(card->GetGameObject(), "Coin", {0.5f, 0.5f}, {-370, 0}, {110, 110}, kit::palette::Gold,
               engine::UiShape::Circle)
        ->RaycastTarget(false);
    engine::Text* amount =
        kit::Label(card->GetGameObject(), "Amount", I18n::Instance().Translate("{0} coins", {coins}), 60,
                   kit::palette::White, {420, 100}, engine::TextAnchor::MiddleLeft);
    kit::Place(amount, {-90, 0});
    BuyButton(*row, shop, product, {270, 0}, {320, 120});
    return row;
}

engine::GameObject* NoAdsRow(engine::GameObject& content, ShopManager& shop) {
    engine::GameObject* row = Row(content, "RemoveAds", kNoAdsRow);
    engine::Image* card =
        kit::Panel(*row, "Card", {0.5f, 0.5f}, {0, 0}, {920, kNoAdsRow - 30}, kit::popup::Ink);
    card->RaycastTarget(false);
    engine::Text* title = kit::Label(card->GetGameObject(), "Title", I18n::Instance().Translate("No ads"), 60,
                                     kit::palette::White, {600, 90}, engine::TextAnchor::MiddleLeft);
    kit::Place(title, {-140, 90});
    engine::Text* text = kit::Label(card->GetGameObject(), "Text",
                                    I18n::Instance().Translate("No more banners or adverts between levels"),
                                    36, kit::palette::White, {560, 110}, engine::TextAnchor::MiddleLeft);
    text->Wrap(true);
    kit::Place(text, {-160, -50});
    BuyButton(*row, shop, "RemoveAds", {270, -50}, {320, 120});
    return row;
}

// The offer block at the list's top: the running offer, bought through the shop.
engine::GameObject* OfferRow(engine::GameObject& content, ShopManager& shop, engine::GameObject& loading,
                             TipsManager& tips) {
    engine::GameObject* row = Row(content, "SpecialOffer", ShopManager::special_height);
    row->SetActive(false);
    auto* offer = row->AddComponent<LimitedOfferPopup>();
    storekit::OfferFace(*row, *offer, {0, 55}, {920, 410});
    offer->Loading = &loading;
    offer->Tips = &tips;
    offer->CoinPrefab = storekit::CoinPicture;
    engine::Button* buy =
        kit::PlainButton(*row, "Buy", "Loading...", {0, -210}, {420, 100}, kit::popup::Confirm);
    // Unlike the other rows, the price label goes to the offer and not into shop.Prices, and the
    // click passes kRunningOffer, not a product name, since the row is not tied to one product.
    offer->Price = buy->GetGameObject().GetComponentInChildren<engine::Text>(true);
    offer->BuyButton = &buy->GetGameObject();
    kit::OnClickCall(buy, engine::Ref<ShopManager>(&shop), &ShopManager::Purchase,
                     std::string(ShopManager::kRunningOffer));
    return row;
}

// A reward picture of the panel: a tile with the amount (its first label) and the kind's name.
engine::RectTransform* RewardPicture(engine::GameObject& parent, RewardType kind, glm::vec2 anchor) {
    engine::Image* tile = kit::Panel(parent, std::string(RewardName(kind)), anchor, {0, 0}, {180, 180},
                                     storekit::KindColor(kind));
    tile->RaycastTarget(false);
    // Has to be made before the caption: whoever fills in the number takes the first label it
    // finds.
    engine::Text* amount =
        kit::Label(tile->GetGameObject(), "Amount", "0", 64, kit::palette::White, {180, 90});
    kit::Place(amount, {0, -25});
    engine::Text* caption =
        kit::Label(tile->GetGameObject(), "Caption", I18n::Instance().Translate(storekit::KindCaption(kind)),
                   34, kit::palette::White, {180, 50});
    kit::Place(caption, {0, 50});
    tile->GetGameObject().SetActive(false);
    return &tile->Rect();
}

// Makes one trail, ready but still: the object is inactive and its particles do not play on
// enable, so the caller has to activate it and start them.
engine::GameObject* PropTrail(engine::Transform* parent) {
    engine::GameObject* trail = engine::GameObject::Create("PropTail", parent);
    trail->Layer(engine::Layers::UI);
    engine::RectTransform::Of(*trail).SizeDelta({60, 60});
    engine::Image* head = kit::Panel(*trail, "Head", {0.5f, 0.5f}, {0, 0}, {60, 60}, kit::palette::White,
                                     engine::UiShape::Star);
    head->RaycastTarget(false);
    engine::ParticleSettings settings;
    settings.loop = true;
    settings.playOnEnable = false;
    settings.bursts = {};
    // With lives of 0.2 to 0.5 this keeps between 10 and 25 stars in the air.
    settings.rateOverTime = 50;
    settings.startColor = kit::palette::Gold;
    settings.endColor = glm::vec4(glm::vec3(kit::palette::Gold), 0);
    settings.startSize = {10, 20};
    settings.speed = {20, 80};
    settings.lifetime = {0.2f, 0.5f};
    settings.shape = engine::UiShape::Star;
    head->GetGameObject().AddComponent<engine::ParticleSystem>()->Settings(settings);
    trail->SetActive(false);
    return trail;
}

// The reward panel over the shop: what was bought, before it flies to the counters.
engine::GameObject* SuccessPanel(engine::GameObject& root) {
    engine::Image* dim = kit::Backdrop(root, "PurchaseSuccess", {0, 0, 0, 0.6f});
    engine::GameObject& panel = dim->GetGameObject();
    engine::Image* board = kit::Panel(panel, "Board", {0.5f, 0.5f}, {0, 0}, {1000, 1000}, kit::popup::Border);
    board->RaycastTarget(false);
    board->CornerRadius(48);
    engine::Text* title =
        kit::Label(board->GetGameObject(), "Title", I18n::Instance().Translate("Thank you!"), 76,
                   kit::popup::Title, {800, 120});
    kit::Place(title, {0, 400});
    engine::GameObject* rewards = engine::GameObject::Create("Rewards", &board->GetTransform());
    rewards->Layer(engine::Layers::UI);
    engine::RectTransform::Of(*rewards).SizeDelta({900, 700});
    engine::RectTransform::Of(*rewards).AnchoredPosition({0, -60});
    auto* success = panel.AddComponent<PurchaseSuccess>();
    // Each picture starts hidden and, apart from the coins, on the same central point, so several
    // shown together first have to be moved apart through the rects handed over here.
    success->HintProp = RewardPicture(*rewards, RewardType::HINT, {0.5f, 0.5f});
    success->ShuffleProp = RewardPicture(*rewards, RewardType::SHUFFLE, {0.5f, 0.5f});
    success->MagnetProp = RewardPicture(*rewards, RewardType::MAGNET, {0.5f, 0.5f});
    success->ExtraTimeProp = RewardPicture(*rewards, RewardType::EXTRATIME, {0.5f, 0.5f});
    // The coins hang from the top edge, the freeze below the row: neither covers the other.
    success->GoldProp = RewardPicture(*rewards, RewardType::GOLDCOIN, {0.5f, 1});
    success->FreezeProp = RewardPicture(*rewards, RewardType::FREEZE, {0.5f, 0.5f});
    success->CoinPrefab = storekit::CoinPicture;
    success->PropTail = PropTrail;
    panel.SetActive(false);
    return &panel;
}

} // namespace

// Builds the popup and returns it inactive. Order matters: the overlay and the toast come before
// the rows because the offer row takes them, and the manager comes before the rows because the buy
// buttons register with it.
engine::GameObject* BuildShopPopup(engine::Transform* parent) {
    kit::PopupParts parts =
        kit::PopupFrame(parent, "SHOPPING", PopupWidget::SHOPPING, {1000, 1600}, "Shop", {0, 70});
    engine::GameObject& border = parts.border->GetGameObject();
    // The close button cancels: the home screen may follow it with an offer.
    parts.frame->CanledButton = kit::CloseCross(parts);

    // Almost invisible but still an image, so it catches drags between the cards too; its mask
    // cuts off rows outside the window.
    engine::Image* window = kit::Panel(border, "Viewport", {0.5f, 0.5f}, {0, -80}, {kRowWidth, 1380},
                                       {0, 0, 0, 0.001f}, engine::UiShape::Rect);
    window->GetGameObject().AddComponent<engine::RectMask>();
    auto* scroll = window->GetGameObject().AddComponent<engine::ScrollRect>();
    engine::GameObject* content = engine::GameObject::Create("Content", &window->GetTransform());
    content->Layer(engine::Layers::UI);
    auto& contentRect = engine::RectTransform::Of(*content);
    // Hung by its top edge: when the list gets taller it grows downwards, and the first rows stay
    // where they are.
    contentRect.Anchors({0.5f, 1}, {0.5f, 1});
    contentRect.Pivot({0.5f, 1});
    contentRect.SizeDelta({kRowWidth, ShopManager::content_height});
    contentRect.AnchoredPosition({0, 0});
    content->AddComponent<engine::VerticalLayout>();
    scroll->content = &contentRect;

    engine::GameObject* loading = storekit::LoadingOverlay(*parts.root);
    TipsManager* tips = storekit::TipsToast(*parts.root);
    parts.root->SetActive(false);
    engine::GameObject* holder = engine::GameObject::Create("ShopManager", &parts.root->GetTransform());
    holder->Layer(engine::Layers::UI);
    holder->SetActive(false);
    auto* shop = holder->AddComponent<ShopManager>();
    shop->Loading = loading;
    shop->Tips = tips;
    shop->Content = &contentRect;
    shop->SpecialOffer = OfferRow(*content, *shop, *loading, *tips);

    engine::GameObject* free = Row(*content, "FreeCoins", kFreeCoinsRow);
    FreeCoins(*free);
    // Good only for names ContentsOf knows, since the result is dereferenced at once; a new bundle
    // needs its contents there first.
    auto product = [](const char* name) { return *ShopManager::ContentsOf(name); };
    BundleRow(*content, *shop, "MasterBundle", product("MasterBundle"), kBundleRow);
    BundleRow(*content, *shop, "SuperBundle", product("SuperBundle"), kBundleRow);
    CoinRow(*content, *shop, "150Coins", 150);
    engine::GameObject* more = Row(*content, "MoreOffers", kMoreRow);
    engine::Ref<ShopManager> owner(shop);
    // MoreOffer plays its own click.
    kit::OnClickCall(
        kit::PlainButton(*more, "Button", "More offers", {0, 0}, {560, 140}, kit::popup::Neutral), owner,
        &ShopManager::MoreOffer);
    shop->MoreOffers = more;
    // Every row from here down is also entered in Details, so the manager can reveal them
    // together. A new row added among these has to be entered too, or it shows from the start.
    for (const char* name : {"MegaBundle", "GiantBundle", "LegendaryBundle"})
        shop->Details.emplace_back(BundleRow(*content, *shop, name, product(name), kBigBundleRow));
    for (const auto& [name, coins] : {std::pair{"500Coins", 500}, {"1000Coins", 1000}, {"2000Coins", 2000}})
        shop->Details.emplace_back(CoinRow(*content, *shop, name, coins));
    shop->Details.emplace_back(NoAdsRow(*content, *shop));
    engine::GameObject* restore = Row(*content, "Restore", kRestoreRow);
    // Restore plays its own click.
    kit::OnClickCall(
        kit::PlainButton(*restore, "Button", "Restore purchases", {0, 0}, {620, 130}, kit::popup::Neutral),
        owner, &ShopManager::Restore);
    shop->Details.emplace_back(restore);
    for (const auto& row : shop->Details)
        row->SetActive(false);

    // Over the list, under the loading look and the toast.
    engine::GameObject* success = SuccessPanel(*parts.root);
    // The panel was made last and would lie on top. Taking the overlay's index pushes the overlay
    // and what follows it up by one: with the overlay at 2 and the toast at 3, the panel becomes 2
    // and they move to 3 and 4.
    success->GetTransform().SetSiblingIndex(loading->GetTransform().GetSiblingIndex());
    shop->PurchasepSuccess = success;
    // The root is still off, so the manager comes alive when the popup itself is shown.
    holder->SetActive(true);
    return parts.root;
}

} // namespace game
