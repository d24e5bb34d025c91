/*
 * Builds three popups as trees of objects: the level reward with its advert multiplier, the lucky
 * gift, and a short advert notice. Each builder gets a frame from kit::PopupFrame, hangs its
 * pictures and labels under the frame's border and returns the root. In the two reward popups a
 * component on the root does the work later, so the builder hands it the parts it needs. The
 * running multiplier travels as text in the animation clip's events, through AnimatorCallback, to
 * the label of the advert button.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorCallback.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/home/LuckyReward.h"
#include "game/home/MultiReward.h"
#include "game/scenes/PopupTemplates.h"
#include "game/services/AccessOptions.h"
#include "game/services/GameEndPopUp.h"
#include "game/services/I18n.h"
#include "game/store/ButtonStateManager.h"
#include "game/store/PlyxADManager.h"
#include "game/store/PlyxIAPManager.h"
#include "game/ui/PopupKit.h"

#include <string>

namespace game {

namespace {

using engine::AnimProperty;
using engine::Keyframe;

// The numbers the multiplier shows, one after the other, over and over.
constexpr int kMultipliers[] = {2, 3, 4, 5, 4, 3};
constexpr float kMultiplierStep = 0.45f;

engine::GameObject* StarPicture(engine::Transform* parent) {
    return kit::FlyingPicture(parent, "Star", 90, engine::UiShape::Star);
}

// The label pulses as each new number comes in; the events carry the number.
engine::AnimationClip MultiplierClip() {
    engine::AnimationClip clip;
    clip.name = "Multiply";
    clip.loop = true;
    // The last event falls at 5 x 0.45 = 2.25. The length reaches a full step beyond it, to 2.7,
    // or the last number would be cut off as the loop restarts.
    clip.length = kMultiplierStep * static_cast<float>(std::size(kMultipliers));
    std::vector<Keyframe> pulse;
    for (size_t i = 0; i < std::size(kMultipliers); ++i) {
        const float at = kMultiplierStep * static_cast<float>(i);
        clip.Event(at, std::to_string(kMultipliers[i]));
        pulse.push_back({at, glm::vec3(1.25f), engine::Ease::OutQuad});
        // The label is back at its normal size 0.27 after each number comes in. For the second
        // number the keys stand at 0.45 and 0.72, ahead of the next one at 0.9, so key times keep
        // rising.
        pulse.push_back({at + kMultiplierStep * 0.6f, glm::vec3(1), engine::Ease::Linear});
    }
    clip.Curve("", AnimProperty::LocalScale, std::move(pulse));
    return clip;
}

// Makes one star burst per colour under a common object. None of them plays on enable: they wait
// until the owner of the returned object starts them.
engine::GameObject* Confetti(engine::GameObject& parent) {
    engine::GameObject* effects = engine::GameObject::Create("Effects", &parent.GetTransform());
    effects->Layer(engine::Layers::UI);
    const glm::vec4 colours[] = {kit::palette::Gold, kit::palette::Heart, kit::palette::Sky};
    for (const glm::vec4& colour : colours) {
        engine::GameObject* burst = engine::GameObject::Create("Confetti", &effects->GetTransform());
        engine::ParticleSettings settings;
        settings.playOnEnable = false;
        settings.bursts = {{0, 24}};
        settings.startColor = colour;
        // The same colour with alpha 0, so a star fades out without shifting to another hue.
        settings.endColor = glm::vec4(glm::vec3(colour), 0);
        settings.startSize = {12, 24};
        settings.speed = {300, 700};
        settings.lifetime = {0.8f, 1.4f};
        // Pulls the stars back down within their life: one sent straight up at 600 stops rising
        // after 1 second, and lives 0.8 to 1.4.
        settings.gravity = {0, -600, 0};
        settings.shape = engine::UiShape::Star;
        burst->AddComponent<engine::ParticleSystem>()->Settings(settings);
    }
    return effects;
}

// A label of a button face that is one of its looks.
engine::GameObject* Look(engine::GameObject& face, const std::string& name, const std::string& text,
                         glm::vec2 size) {
    engine::Text* label =
        kit::Label(face, name, text, static_cast<int>(size.y * 0.36f), kit::palette::White, size);
    return &label->GetGameObject();
}

} // namespace

engine::GameObject* BuildMultiRewardPopup(engine::Transform* parent) {
    I18n& i18n = I18n::Instance();
    kit::PopupParts parts =
        kit::PopupFrame(parent, "MULTI_REWARD", PopupWidget::MULTI_REWARD, {900, 1120}, "Level complete!");
    engine::GameObject& border = parts.border->GetGameObject();
    auto* reward = parts.root->AddComponent<MultiReward>();

    engine::Image* star = kit::Panel(border, "Star", {0.5f, 0.5f}, {-120, 250}, {220, 220},
                                     kit::palette::Gold, engine::UiShape::Star);
    engine::Text* quantity = kit::Label(border, "StarQuatity", "0", 130, kit::popup::Ink, {260, 200});
    kit::Place(quantity, {140, 250});
    kit::BodyText(border, "Hint", "Watch an advert to multiply your stars", {0, 90}, {800, 120}, 42);

    engine::Text* multiplier = kit::Label(border, "Gamification", "X 2", 110, kit::popup::Advert, {360, 160});
    kit::Place(multiplier, {0, -40});
    engine::GameObject& gamification = multiplier->GetGameObject();
    gamification.AddComponent<engine::AnimatorCallback>();
    auto* animator = gamification.AddComponent<engine::Animator>();
    animator->AddState({"Multiply", MultiplierClip(), "", {}, 1});
    animator->DefaultState("Multiply");

    engine::Image* doubleImage =
        kit::Panel(border, "Double", {0.5f, 0.5f}, {0, -200}, {620, 150}, kit::popup::Advert);
    engine::GameObject& doubleFace = doubleImage->GetGameObject();
    auto* doubled = doubleFace.AddComponent<engine::Button>();
    doubled->TargetGraphic(doubleImage);
    // Both labels start at 2, the first entry of kMultipliers, so they agree before the first
    // event arrives. If that entry changes, change the 2 here and in "X 2" above.
    engine::GameObject* claimAll = Look(doubleFace, "Normal", i18n.Translate("Claim x{0}", {2}), {620, 150});
    engine::GameObject* loading = Look(doubleFace, "Loading", i18n.Translate("Loading..."), {620, 150});
    auto* state = doubleFace.AddComponent<ButtonStateManager>();
    state->normal = claimAll;
    state->loading = loading;
    // The two looks lie on the same spot, so just one may be active; ButtonStateManager holds both
    // to swap them.
    loading->SetActive(false);

    engine::Button* claim =
        kit::PlainButton(border, "Claim", "Claim", {0, -360}, {420, 130}, kit::popup::Confirm);

    engine::Button* special =
        kit::PlainButton(border, "SpecialHint", "Special offer", {-200, -490}, {340, 80}, kit::popup::Coins);
    engine::Button* removeAds =
        kit::PlainButton(border, "AdRemove", "No ads", {200, -490}, {280, 80}, kit::popup::Neutral);
    removeAds->GetGameObject().AddComponent<ButtonStateManager>();
    // Nothing to sell once adverts are gone.
    removeAds->GetGameObject().SetActive(!PlyxADManager::Instance().AdRemoved());

    reward->StarQuatity = quantity;
    reward->SpecialHint = &special->GetGameObject();
    reward->AdRemove = &removeAds->GetGameObject();
    reward->Purchase = BuyThroughStore;
    reward->Effects = Confetti(border);
    reward->Gamification = &gamification;
    reward->MultipleText = multiplier;
    reward->startPrefab = StarPicture;
    reward->starTarget = &star->Rect();
    reward->ClaimButton = claim;
    reward->AdClaimButton = doubled;

    // The listeners hold a Ref and test it on each click, so a click after the component is gone
    // does nothing. A plain pointer would dangle.
    engine::Ref<MultiReward> self(reward);
    claim->OnClick().AddListener([self] {
        if (self)
            self->Claim();
    });
    doubled->OnClick().AddListener([self] {
        if (self)
            self->AdClaim();
    });
    special->OnClick().AddListener([self] {
        if (self)
            self->SpecialHintClick();
    });
    removeAds->OnClick().AddListener([self] {
        if (self)
            self->AdRemoveClick();
    });
    // The advert button names the multiplier it would give.
    engine::Ref<engine::Text> claimText = claimAll->GetComponent<engine::Text>();
    // Runs at each clip event. At 0.9 the event carries "4" and the label becomes "Claim x4". It
    // rewrites the label even while the loading look is shown, so the number is current when the
    // normal look returns.
    gamification.GetComponent<engine::AnimatorCallback>()->OnAnimatorTrigger().AddListener(
        [claimText](const std::string& text) {
            if (claimText)
                claimText->Value(I18n::Instance().Translate("Claim x{0}", {text}));
        });
    return parts.root;
}

// Builds the lucky gift popup. It starts with the closed chest showing and both the open chest and
// the reward icon hidden; LuckyReward gets the parts to take it from there.
engine::GameObject* BuildLuckyRewardPopup(engine::Transform* parent) {
    kit::PopupParts parts =
        kit::PopupFrame(parent, "LUCKY_REWARD", PopupWidget::LUCKY_REWARD, {860, 1100}, "Lucky gift");
    engine::GameObject& border = parts.border->GetGameObject();
    auto* lucky = parts.root->AddComponent<LuckyReward>();

    engine::GameObject* stage = engine::GameObject::Create("Stage", &border.GetTransform());
    stage->Layer(engine::Layers::UI);
    engine::RectTransform::Of(*stage).SizeDelta({860, 1100});

    engine::Image* chest = kit::Panel(*stage, "Chest", {0.5f, 0.5f}, {0, 0}, {260, 260}, {0, 0, 0, 0});
    chest->RaycastTarget(false);
    engine::Image* closed =
        kit::Panel(chest->GetGameObject(), "Close", {0.5f, 0.5f}, {0, 0}, {240, 220}, kit::palette::Box);
    kit::Panel(closed->GetGameObject(), "Ribbon", {0.5f, 0.5f}, {0, 0}, {50, 220}, kit::popup::Cancel,
               engine::UiShape::Rect);
    kit::Panel(closed->GetGameObject(), "Lid", {0.5f, 1}, {0, -20}, {260, 60}, kit::popup::Title);
    engine::Image* open = kit::Panel(chest->GetGameObject(), "LuckyGift", {0.5f, 0.5f}, {0, -20}, {240, 180},
                                     kit::palette::Box);
    kit::Panel(open->GetGameObject(), "Lid", {0.5f, 1}, {-60, 80}, {200, 50}, kit::popup::Title);
    auto* gift = open->GetGameObject().AddComponent<engine::Animator>();
    engine::AnimationClip pop;
    pop.name = "Open";
    pop.length = 0.3f;
    pop.Curve("", AnimProperty::LocalScale,
              {{0, glm::vec3(0.7f), AccessOptions::Bounce(engine::Ease::OutBack)},
               {0.3f, glm::vec3(1), engine::Ease::Linear}});
    // The flag "open" alone picks the state. Setting it plays the pop from 0.7 to full size in
    // 0.3; clearing it leads back to Closed, so the next opening can pop again.
    gift->AddState({"Closed", {}, "", {{"open", true, "Open"}}, 1});
    gift->AddState({"Open", pop, "", {{"open", false, "Closed"}}, 1});
    gift->DefaultState("Closed");
    open->GetGameObject().SetActive(false);

    engine::Image* icon = kit::Panel(*stage, "RewardIcon", {0.5f, 0.5f}, {0, 0}, {240, 240}, {0, 0, 0, 0});
    icon->RaycastTarget(false);
    engine::GameObject& iconObject = icon->GetGameObject();
    // Made first so that it lies behind the pictures; at 270 against their 170 it shows 50 on each
    // side.
    kit::Panel(iconObject, "light", {0.5f, 0.5f}, {0, 0}, {270, 270}, {1.0f, 0.85f, 0.35f, 0.45f},
               engine::UiShape::Star);
    // The three reward pictures share one spot. LuckyReward is handed the holder's rect and not
    // these children, so check how it finds them before renaming or reordering them.
    kit::Panel(iconObject, "find-icon", {0.5f, 0.5f}, {0, 0}, {170, 170}, kit::popup::Neutral,
               engine::UiShape::Circle);
    kit::Panel(iconObject, "arrange-icon", {0.5f, 0.5f}, {0, 0}, {170, 170}, kit::popup::Advert);
    kit::Panel(iconObject, "gold-icon", {0.5f, 0.5f}, {0, 0}, {170, 170}, kit::palette::Gold,
               engine::UiShape::Circle);
    // Empty until a reward is known. At -170 and 110 high its top edge is at -115, clear of the
    // pictures, which end at -85.
    engine::Text* number = kit::Label(iconObject, "number", "", 80, kit::popup::Ink, {300, 110});
    kit::Place(number, {0, -170});
    iconObject.SetActive(false);

    engine::Image* option = kit::Panel(border, "Option", {0.5f, 0.5f}, {0, -420}, {700, 200}, {0, 0, 0, 0});
    option->RaycastTarget(false);
    // No listener is added for the open button or the closing cross: both are handed to the frame,
    // and their presses are left to it.
    parts.frame->CheckedButton =
        kit::PlainButton(option->GetGameObject(), "Open", "Open", {0, 0}, {420, 150}, kit::popup::Confirm);
    parts.frame->ClosedButton = kit::CloseCross(parts);

    lucky->Chest = &chest->Rect();
    lucky->RewardIcon = &icon->Rect();
    lucky->Option = &option->Rect();
    lucky->ChestOpen = gift;
    return parts.root;
}

// Builds a plain message popup. It adds no button and no component, so the code that opens it also
// has to take it away.
engine::GameObject* BuildAdBreakPopup(engine::Transform* parent) {
    kit::PopupParts parts =
        kit::PopupFrame(parent, "AD_BREAK", PopupWidget::AD_BREAK, {800, 420}, "Advert break");
    kit::BodyText(parts.border->GetGameObject(), "Message", "The advert starts in a moment", {0, -60},
                  {700, 140}, 48);
    return parts.root;
}

} // namespace game
