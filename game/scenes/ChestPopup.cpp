/*
 * Builds the chest reward popup from code: a reward panel with two alternative chests and the
 * claim buttons, and a tips panel with a hint and an OK button. Each chest gets an animator whose
 * clips carry named events, so the rest of the sequence follows the clip's clock. The finished
 * pieces are stored in the ChestReward component on the popup's root, which the buttons call back
 * into. Object names matter here, because animation curves and lookups find children by name.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorCallback.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/home/ChestReward.h"
#include "game/home/RewardItem.h"
#include "game/scenes/PopupTemplates.h"
#include "game/services/AccessOptions.h"
#include "game/services/GameEndPopUp.h"
#include "game/services/I18n.h"
#include "game/store/ButtonStateManager.h"
#include "game/ui/PopupKit.h"

#include <string>

namespace game {

namespace {

using engine::AnimProperty;

// The chest's timeline: it pops, shakes, settles and opens; the claims shrink it away.
constexpr float kPopupAt = 0.05f;
constexpr float kRotatorAt = 0.35f;
constexpr float kDownAt = 0.7f;
constexpr float kOpenAt = 0.9f;
constexpr float kClaimAt = 0.45f;
constexpr float kDoubleMarkAt = 0.3f;
constexpr float kDoubleClaimAt = 1.2f;

// A bare container on the UI layer, without a picture of its own.
engine::GameObject* UiObject(const std::string& name, engine::GameObject& parent, glm::vec2 position,
                             glm::vec2 size) {
    engine::GameObject* object = engine::GameObject::Create(name, &parent.GetTransform());
    object->Layer(engine::Layers::UI);
    engine::RectTransform& rect = engine::RectTransform::Of(*object);
    rect.SizeDelta(size);
    rect.AnchoredPosition(position);
    return object;
}

engine::AnimationClip OpenClip() {
    engine::AnimationClip clip;
    clip.name = "open";
    // The clip runs 0.1 s past its last event, so "open" at 0.9 falls before the end at 1.0 and
    // not on it.
    clip.length = kOpenAt + 0.1f;
    clip.Event(kPopupAt, "popup");
    clip.Event(kRotatorAt, "rotator");
    clip.Event(kDownAt, "down");
    clip.Event(kOpenAt, "open");
    // The empty path animates the chest itself. It grows from 0.4 to full size by 0.35 s, then the
    // equal keys hold it there while the shake plays.
    clip.Curve("", AnimProperty::LocalScale,
               {{0, glm::vec3(0.4f), AccessOptions::Bounce(engine::Ease::OutBack)},
                {kRotatorAt, glm::vec3(1), engine::Ease::Linear},
                {kDownAt, glm::vec3(1), engine::Ease::OutQuad},
                {kOpenAt, glm::vec3(1), engine::Ease::Linear}});
    // Only the angle is scaled. At a motion scale of 0 the chest stays upright, yet the event
    // times are unchanged and the sequence still runs through.
    const float shake = 8 * AccessOptions::MotionScale(); // degrees
    // At full motion the tilt goes from 0 at 0.35 s to 8 degrees at 0.45 s, to -8 at 0.55 s and
    // back to 0 at 0.7 s, ending upright before the chest opens.
    clip.Curve("", AnimProperty::LocalEuler,
               {{kRotatorAt, glm::vec3(0), engine::Ease::InOutQuad},
                {kRotatorAt + 0.1f, glm::vec3(0, 0, shake), engine::Ease::InOutQuad},
                {kRotatorAt + 0.2f, glm::vec3(0, 0, -shake), engine::Ease::InOutQuad},
                {kDownAt, glm::vec3(0), engine::Ease::Linear}});
    // These paths must match the names ChestPicture gives its tiles, and the alpha acts through
    // the CanvasGroup that Tile adds. The tiles fade in between "down" and "open", so they are
    // fully visible when "open" fires.
    for (const char* tile : {"propblockleft", "propblockright"})
        clip.Curve(
            tile, AnimProperty::Alpha,
            {{kDownAt, glm::vec3(0), engine::Ease::Linear}, {kOpenAt, glm::vec3(1), engine::Ease::Linear}});
    return clip;
}

// Shrinks the chest to 0.6 of its size and fires the done event at the moment the shrinking ends.
// The optional mark event comes earlier; a null mark leaves it out and markAt is then ignored. The
// extra 0.05 s keeps the done event inside the clip, as with 0.45 in a length of 0.5.
engine::AnimationClip ClaimClip(const char* name, const char* mark, float markAt, const char* done,
                                float doneAt) {
    engine::AnimationClip clip;
    clip.name = name;
    clip.length = doneAt + 0.05f;
    if (mark)
        clip.Event(markAt, mark);
    clip.Event(doneAt, done);
    clip.Curve("", AnimProperty::LocalScale,
               {{0, glm::vec3(1), engine::Ease::InBack}, {doneAt, glm::vec3(0.6f), engine::Ease::Linear}});
    return clip;
}

// A tile with a picture per kind of reward and its amount.
RewardItem* Tile(engine::GameObject& chest, const char* name, glm::vec2 position) {
    using namespace kit;
    engine::Image* tile = Panel(chest, name, {0.5f, 0.5f}, position, {230, 230}, palette::White);
    tile->RaycastTarget(false);
    engine::GameObject& face = tile->GetGameObject();
    face.AddComponent<engine::CanvasGroup>();
    auto* item = face.AddComponent<RewardItem>();
    // Makes one picture per reward kind, all in the same place and all switched off, so a new tile
    // shows none until one is activated. An empty text, as for the coin, makes no name label.
    auto picture = [&face](const char* kind, const char* text, const glm::vec4& colour,
                           engine::UiShape shape) {
        engine::Image* image = Panel(face, kind, {0.5f, 0.5f}, {0, 25}, {150, 150}, colour, shape);
        if (*text)
            Label(image->GetGameObject(), "Name", I18n::Instance().Translate(text), 29, palette::White,
                  {150, 60});
        image->GetGameObject().SetActive(false);
        return &image->GetGameObject();
    };
    item->Hint = picture("Hint", "Hint", popup::Neutral, engine::UiShape::Circle);
    item->Magnet = picture("Magnet", "Magnet", popup::Cancel, engine::UiShape::RoundedRect);
    item->ExtraTime = picture("ExtraTime", "+Time", popup::Confirm, engine::UiShape::Circle);
    item->Shuffle = picture("Shuffle", "Shuffle", popup::Advert, engine::UiShape::RoundedRect);
    item->GoldCoin = picture("GoldCoin", "", palette::Gold, engine::UiShape::Circle);
    item->Quantity = Label(face, "Quantity", "", 56, popup::Ink, {220, 70});
    // Set below the pictures, whose centre is at 25, so the amount stays readable under whichever
    // one is active.
    Place(item->Quantity.Get(), {0, -80});
    return item;
}

// A chest picture: closed and open looks, two reward tiles, its timeline and the event relay.
engine::RectTransform* ChestPicture(engine::GameObject& parent, const char* name, const glm::vec4& body,
                                    bool star) {
    using namespace kit;
    engine::GameObject* chest = UiObject(name, parent, {0, 40}, {600, 560});
    engine::Image* closed = Panel(*chest, "Close", {0.5f, 0.5f}, {0, 120}, {300, 240}, body);
    Panel(closed->GetGameObject(), "Lid", {0.5f, 1}, {0, -30}, {330, 70}, popup::Title);
    Panel(closed->GetGameObject(), "Lock", {0.5f, 0.5f}, {0, 10}, {60, 70}, palette::Gold);
    engine::Image* open = Panel(*chest, "Open", {0.5f, 0.5f}, {0, 110}, {300, 200}, body);
    Panel(open->GetGameObject(), "Lid", {0.5f, 1}, {-40, 110}, {300, 60}, popup::Title);
    Panel(open->GetGameObject(), "Glow", {0.5f, 1}, {0, 20}, {200, 140}, palette::Gold,
          engine::UiShape::Star);
    // The lid has an animator of its own, apart from the chest's timeline. Setting its "open" flag
    // to true leads to Opened, which plays the short pop; false leads back to Closed, which has an
    // empty clip.
    auto* lid = open->GetGameObject().AddComponent<engine::Animator>();
    engine::AnimationClip pop;
    pop.name = "Opened";
    pop.length = 0.25f;
    pop.Curve("", AnimProperty::LocalScale,
              {{0, glm::vec3(0.8f), AccessOptions::Bounce(engine::Ease::OutBack)},
               {0.25f, glm::vec3(1), engine::Ease::Linear}});
    lid->AddState({"Closed", {}, "", {{"open", true, "Opened"}}, 1});
    lid->AddState({"Opened", pop, "", {{"open", false, "Closed"}}, 1});
    lid->DefaultState("Closed");
    // The chest starts with its closed look; the open one lies in nearly the same place and has to
    // be switched on in its stead.
    open->GetGameObject().SetActive(false);
    if (star)
        Panel(closed->GetGameObject(), "Star", {0.5f, 0.5f}, {0, -60}, {90, 90}, palette::Gold,
              engine::UiShape::Star);
    Tile(*chest, "propblockleft", {-140, -140});
    Tile(*chest, "propblockright", {140, -140});
    chest->AddComponent<engine::AnimatorCallback>();
    auto* animator = chest->AddComponent<engine::Animator>();
    // Idle has an empty clip, so the chest rests until told otherwise. Unlike the lid's states,
    // these four have no conditional transitions, so opening and claiming must be started by state
    // name.
    animator->AddState({"Idle", {}, "", {}, 1});
    animator->AddState({"open", OpenClip(), "", {}, 1});
    // The null mark means the plain claim has one event only, at 0.45 s.
    animator->AddState({"claim", ClaimClip("claim", nullptr, 0, "claim", kClaimAt), "", {}, 1});
    // The double claim marks at 0.3 s and finishes at 1.2 s, which leaves 0.9 s between the two
    // events for showing the doubled amount.
    animator->AddState({"claimdouble",
                        ClaimClip("claimdouble", "doubleMark", kDoubleMarkAt, "doubleClaim", kDoubleClaimAt),
                        "",
                        {},
                        1});
    animator->DefaultState("Idle");
    return &engine::RectTransform::Of(*chest);
}

// Has the shape of a factory, taking a parent and returning the object, so it can be stored as
// CoinPrefab.
engine::GameObject* CoinPicture(engine::Transform* parent) {
    return kit::FlyingPicture(parent, "Coin", 70, engine::UiShape::Circle);
}

// The two claims: double for an advert, and the plain one that fades in later.
engine::RectTransform* ClaimButtons(engine::GameObject& panel, ChestReward* chest) {
    using namespace kit;
    engine::GameObject* buttons = UiObject("button", panel, {0, -380}, {760, 300});
    buttons->AddComponent<engine::CanvasGroup>();
    // The click handlers hold a Ref and test it, so a click that comes after the component is gone
    // does nothing.
    engine::Ref<ChestReward> self(chest);
    engine::Button* advert =
        ActionButton(*buttons, "ADClaim", "Advert: claim x2", {0, 70}, {680, 140}, popup::Advert, [self] {
            if (self)
                self->AdClaim();
        });
    advert->GetGameObject().AddComponent<engine::CanvasGroup>();
    auto* state = advert->GetGameObject().AddComponent<ButtonStateManager>();
    // Relies on ActionButton naming its caption "Label". The result is dereferenced directly, so
    // renaming that child breaks this line.
    state->normal = &advert->GetGameObject().GetTransform().Find("Label")->GetGameObject();
    // Covers the same area as the caption and starts hidden; the state component holds both, so
    // one can be swapped for the other.
    engine::Text* loading = Label(advert->GetGameObject(), "Loading",
                                  I18n::Instance().Translate("Loading..."), 52, palette::White, {680, 140});
    loading->GetGameObject().SetActive(false);
    state->loading = &loading->GetGameObject();
    engine::Button* plain =
        ActionButton(*buttons, "No thanks", "Claim", {0, -80}, {420, 120}, popup::Confirm, [self] {
            if (self)
                self->Claim();
        });
    plain->GetGameObject().AddComponent<engine::CanvasGroup>();
    buttons->SetActive(false);
    return &engine::RectTransform::Of(*buttons);
}

} // namespace

// Builds the frame first, since its border is the parent of both panels and its root carries
// ChestReward. The reward panel is left active and the tips panel is switched off. The returned
// root belongs to the parent passed in.
engine::GameObject* BuildChestRewardPopup(engine::Transform* parent) {
    using namespace kit;
    PopupParts parts =
        PopupFrame(parent, "CHEST_REWARD", PopupWidget::CHEST_REWARD, {900, 1200}, "Level Chest");
    engine::GameObject& border = parts.border->GetGameObject();
    auto* chest = parts.root->AddComponent<ChestReward>();
    chest->PopupTitle = parts.title;

    engine::GameObject* rewardPanel = UiObject("RewardPanel", border, {0, 0}, {900, 1200});
    // The chests sit in a container of their own, beside the buttons and not above them, so moving
    // or hiding it leaves the buttons alone.
    engine::GameObject* container = UiObject("Container", *rewardPanel, {0, 0}, {900, 1200});
    chest->Container = &engine::RectTransform::Of(*container);
    chest->LevelChest = ChestPicture(*container, "LevelChest", palette::Box, false);
    chest->StarChest = ChestPicture(*container, "StarChest", popup::Neutral, true);
    // Both chests take the same place, so only the level chest starts active.
    chest->StarChest->GetGameObject().SetActive(false);
    chest->button = ClaimButtons(*rewardPanel, chest);
    chest->RewardPanel = rewardPanel;

    engine::GameObject* tips = UiObject("TipsPanel", border, {0, 0}, {900, 1200});
    engine::Image* levelPicture =
        Panel(*tips, "TipsLevelChest", {0.5f, 0.5f}, {0, 180}, {300, 240}, palette::Box);
    // The two tip pictures also share one spot; the fields set below let either be switched off
    // without the other.
    Panel(levelPicture->GetGameObject(), "Lid", {0.5f, 1}, {0, -30}, {330, 70}, popup::Title);
    engine::Image* starPicture =
        Panel(*tips, "TipsRewardChest", {0.5f, 0.5f}, {0, 180}, {300, 240}, popup::Neutral);
    Panel(starPicture->GetGameObject(), "Star", {0.5f, 0.5f}, {0, -20}, {110, 110}, palette::Gold,
          engine::UiShape::Star);
    chest->TipsLevelChest = &levelPicture->GetGameObject();
    chest->TipsRewardChest = &starPicture->GetGameObject();
    engine::Text* hint = Label(*tips, "TipsTitle", "", 56, popup::Ink, {780, 200});
    // The text starts empty, and wrapping keeps a longer one within the label's width of 780.
    hint->Wrap(true);
    Place(hint, {0, -130});
    chest->TipsTitle = hint;
    chest->TipsPanel = tips;
    engine::Ref<ChestReward> self(chest);
    ActionButton(*tips, "OK", "OK", {0, -380}, {420, 130}, popup::Confirm, [self] {
        if (self)
            self->Close();
    });
    tips->SetActive(false);

    // A function is stored here, not an object, so coins can be made on demand under whatever
    // parent is given.
    chest->CoinPrefab = CoinPicture;
    parts.frame->ClosedButton = CloseCross(parts);
    return parts.root;
}

} // namespace game
