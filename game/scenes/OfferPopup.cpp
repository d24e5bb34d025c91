/*
 * Builds the limited offer popup: the shared frame, a loading overlay and a tips toast on the
 * root, and a holder on the border that carries LimitedOfferPopup with its picture and buy button.
 * The holder stays inactive until its fields and clicks are set, so the component wakes fully
 * wired.
 */
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/props/TipsManager.h"
#include "game/scenes/PopupTemplates.h"
#include "game/scenes/StoreKit.h"
#include "game/services/GameEndPopUp.h"
#include "game/store/LimitedOfferPopup.h"
#include "game/ui/PopupKit.h"

namespace game {

engine::GameObject* BuildLimitedOfferPopup(engine::Transform* parent) {
    kit::PopupParts parts = kit::PopupFrame(parent, "SPECIAL_OFFER", PopupWidget::SPECIAL_OFFER,
                                            {960, LimitedOfferPopup::kBorderHeight}, "Special offer");
    engine::GameObject& border = parts.border->GetGameObject();
    engine::GameObject* loading = storekit::LoadingOverlay(*parts.root);
    TipsManager* tips = storekit::TipsToast(*parts.root);

    engine::GameObject* holder = engine::GameObject::Create("Offer", &border.GetTransform());
    holder->SetActive(false);
    engine::RectTransform::Of(*holder).SizeDelta({960, LimitedOfferPopup::kBorderHeight});
    auto* offer = holder->AddComponent<LimitedOfferPopup>();
    storekit::OfferFace(*holder, *offer, {0, 10}, {860, 560});
    // The overlay and the toast hang from the root, outside the holder, so switching the holder
    // off does not hide them.
    offer->Loading = loading;
    offer->Tips = tips;
    offer->CoinPrefab = storekit::CoinPicture;
    offer->Border = &engine::RectTransform::Of(border);

    // Purchase and OnClick play their own sounds.
    engine::Ref<LimitedOfferPopup> owner(offer);
    engine::Button* buy =
        kit::PlainButton(*holder, "Buy", "Loading...", {0, -375}, {460, 140}, kit::popup::Confirm);
    kit::OnClickCall(buy, owner, &LimitedOfferPopup::Purchase);
    // Price is the buy button's own label, so the price takes the place of the "Loading..." text.
    // The search is asked to include inactive objects because the holder is still off at this
    // point.
    offer->Price = buy->GetGameObject().GetComponentInChildren<engine::Text>(true);
    offer->BuyButton = &buy->GetGameObject();
    kit::OnClickCall(kit::CloseCross(parts), owner, &LimitedOfferPopup::OnClick);
    holder->SetActive(true);
    return parts.root;
}

} // namespace game
