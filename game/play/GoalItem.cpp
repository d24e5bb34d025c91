/*
 * Builds goal cards, draws their item pictures and drives their opening and closing through
 * animator events. A card gets its goal in SetGoal, slides in MoveTo, and plays "Open" when the
 * slide ends; Match counts it down, and at 0 it plays "Close". The animator's events return
 * through AnimatorCallback to HandleFinished, which marks the card open or reports it full to its
 * owner. Pictures come from a cache shared by all cards and tied to one renderer.
 */
#include "game/play/GoalItem.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorCallback.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Pool.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/ResLoader.h"
#include "game/services/AccessOptions.h"
#include "game/ui/SceneKit.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace game {

namespace {

constexpr glm::vec4 kCardBack{0.27f, 0.45f, 0.86f, 1};
constexpr glm::vec4 kBadge{0.93f, 0.36f, 0.24f, 1};

// "items/fruit/apple" gives "apple"; a path without a slash is returned whole.
std::string LastSegment(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The owner pointer is only compared with the current renderer, never dereferenced, so it may
// outlive the renderer it names.
struct PortraitCache {
    std::unordered_map<std::string, engine::TextureId> textures;
    const engine::Renderer* owner = nullptr;
};

PortraitCache& Portraits() {
    static PortraitCache cache;
    return cache;
}

// Item pictures are rendered once per id and kept for as long as the same renderer draws them.
engine::TextureId PortraitOf(const std::string& id) {
    PortraitCache& portraits = Portraits();
    auto& cache = portraits.textures;
    engine::Renderer& renderer = engine::Renderer::Instance();
    // Texture ids mean something only to the renderer that made them, so a change of renderer
    // empties the cache.
    if (portraits.owner != &renderer) {
        cache.clear();
        portraits.owner = &renderer;
    }
    if (auto it = cache.find(id); it != cache.end())
        return it->second;
    // 0 stands for no picture; ShowPortrait hides the preview when it gets it.
    engine::TextureId texture = 0;
    // An unknown id or a missing template is logged by the catalogue; the card then shows no picture
    // (remembered, so the fault is reported once).
    if (const LoadedTemplate prefab = ResLoader::Instance().LoadPrefabs(id)) {
        // The instance is borrowed from the pool just for the one picture and goes back as soon as
        // it is rendered.
        engine::Pool& pool = engine::Pool::Main();
        if (engine::GameObject* instance = pool.Spawn(LastSegment(prefab.path), *prefab.factory, nullptr)) {
            // The card shows the item as the board's camera shows it: the instance takes the pose
            // a board item starts in, and the portrait looks the way the camera does.
            const engine::Camera* camera = engine::Camera::Main();
            renderer.PortraitAngles(camera ? engine::Transform::QuatToEuler(camera->GetTransform().Rotation())
                                           : glm::vec3(90, 0, 0));
            texture = renderer.RenderPortrait(*instance, GoalItem::kPortraitSize);
            pool.Despawn(instance);
        }
    }
    cache[id] = texture;
    return texture;
}

engine::Keyframe Key(float time, glm::vec3 value, engine::Ease ease = engine::Ease::Linear) {
    return {time, value, ease};
}

// Closed: the back shows. Open: the back folds away and the face unfolds with a small bounce.
// Close: the face swells a little and shrinks away.
void AddCardStates(engine::Animator& animator) {
    using engine::AnimProperty;
    // A width of 0 makes a side vanish, which looks like a card seen edge-on; height and depth
    // stay unchanged.
    const glm::vec3 folded{0, 1, 1};
    const glm::vec3 flat{1, 1, 1};
    // 0.35 * 0.4 = 0.14 seconds: the back is gone by then and the front starts to unfold, taking
    // the remaining 0.21 seconds.
    const float half = GoalItem::kOpenSeconds * 0.4f;

    // A clip of length 0 with one key per side only holds a pose: back visible, front folded.
    engine::AnimatorState idle{"Idle", {}, "", {}, 1};
    idle.clip.length = 0;
    idle.clip.Curve("Back", AnimProperty::LocalScale, {Key(0, flat)})
        .Curve("Front", AnimProperty::LocalScale, {Key(0, folded)});
    animator.AddState(std::move(idle));

    engine::AnimatorState open{"Open", {}, "", {}, 1};
    open.clip.length = GoalItem::kOpenSeconds;
    open.clip.Curve("Back", AnimProperty::LocalScale, {Key(0, flat, engine::Ease::InQuad), Key(half, folded)})
        .Curve("Front", AnimProperty::LocalScale,
               {Key(0, folded), Key(half, folded, AccessOptions::Bounce(engine::Ease::OutBack)),
                Key(GoalItem::kOpenSeconds, flat)})
        .Event(GoalItem::kOpenSeconds, "open");
    animator.AddState(std::move(open));

    engine::AnimatorState close{"Close", {}, "", {}, 1};
    // The front peaks at 1.12 after 0.3 * 0.35 = 0.105 seconds and reaches 0 at 0.3, when "finish"
    // is sent. The back stays folded throughout, so the card vanishes instead of turning over.
    close.clip.length = GoalItem::kCloseSeconds;
    close.clip.Curve("Back", AnimProperty::LocalScale, {Key(0, folded)})
        .Curve("Front", AnimProperty::LocalScale,
               {Key(0, flat, engine::Ease::OutQuad), Key(GoalItem::kCloseSeconds * 0.35f, glm::vec3(1.12f)),
                Key(GoalItem::kCloseSeconds, glm::vec3(0), engine::Ease::InQuad)})
        .Event(GoalItem::kCloseSeconds, "finish");
    animator.AddState(std::move(close));
    animator.DefaultState("Idle");
}

} // namespace

// Sizes follow from the card size. The default 135 by 150 gives a "?" of size 75, a picture of 135
// * 0.8 = 108 a side raised by 7.5, and a badge of about 62 by 46 at the lower right corner.
engine::GameObject* GoalItem::CreateCard(engine::Transform* parent, glm::vec2 size) {
    engine::GameObject* card = engine::GameObject::Create("GoalCard", parent);
    card->Layer(engine::Layers::UI);
    auto& rect = engine::RectTransform::Of(*card);
    rect.Anchors({0, 0.5f}, {0, 0.5f});
    rect.Pivot({0, 0.5f});
    rect.SizeDelta(size);
    rect.AnchoredPosition({0, 0});

    engine::Image* back = kit::Panel(*card, "Back", {0.5f, 0.5f}, {0, 0}, size, kCardBack);
    back->RaycastTarget(false);
    kit::Label(back->GetGameObject(), "Mark", "?", static_cast<int>(size.y * 0.5f), kit::palette::White,
               size);

    engine::Image* face = kit::Panel(*card, "Front", {0.5f, 0.5f}, {0, 0}, size, kit::palette::White);
    face->RaycastTarget(false);
    const float pictureSide = std::min(size.x, size.y) * 0.8f;
    engine::Image* picture =
        kit::Panel(face->GetGameObject(), "Preview", {0.5f, 0.5f}, {0, size.y * 0.05f},
                   {pictureSide, pictureSide}, kit::palette::White, engine::UiShape::Rect);
    picture->RaycastTarget(false);
    picture->Enabled(false); // no picture until a goal is set
    const glm::vec2 badgeSize{size.x * 0.46f, size.x * 0.34f};
    engine::Image* badge = kit::Panel(face->GetGameObject(), "Badge", {1, 0},
                                      {-badgeSize.x * 0.35f, badgeSize.y * 0.3f}, badgeSize, kBadge);
    badge->RaycastTarget(false);
    engine::Text* count = kit::Label(badge->GetGameObject(), "Amount", "",
                                     static_cast<int>(badgeSize.y * 0.7f), kit::palette::White, badgeSize);
    count->Bold(true);

    auto* animator = card->AddComponent<engine::Animator>();
    AddCardStates(*animator);
    // Added before GoalItem so that its Awake finds this relay and need not add one.
    card->AddComponent<engine::AnimatorCallback>();
    auto* item = card->AddComponent<GoalItem>();
    // Assigned after the component is added, so Awake must not rely on these three pointers.
    item->amount = count;
    item->preview = picture;
    item->animator = animator;
    return card;
}

// Resets the owner as well as the ids; the next PortraitOf call notes the current renderer again
// and renders afresh.
void GoalItem::ClearPortraits() {
    Portraits() = {};
}

void GoalItem::Awake() {
    auto* relay = GetComponent<engine::AnimatorCallback>();
    if (!relay)
        relay = GetGameObject().AddComponent<engine::AnimatorCallback>();
    // HandleFinished depends on this link: without it no card would become open, and no full card
    // would be reported.
    relay->OnAnimatorTrigger().AddListener([this](const std::string& evt) { HandleFinished(evt); });
}

void GoalItem::SetGoal(std::shared_ptr<GoalMeta> goal) {
    meta = std::move(goal);
    // The count is copied into _amount, so later matches leave the shared GoalMeta unchanged. A
    // null goal, or one with count 0, plays "Close" right away.
    Amount(meta ? meta->count : 0);
    _isOpen = false;
    if (meta)
        ShowPortrait(meta->id);
}

void GoalItem::ShowPortrait(const std::string& id) {
    if (!preview)
        return;
    const engine::TextureId texture = PortraitOf(id);
    preview->Texture(texture);
    preview->Enabled(texture != 0);
}

void GoalItem::Amount(int value) {
    _amount = value;
    if (amount)
        amount->Value(std::to_string(value));
    // The open flag drops at once, not at the end of the animation, so GoalManager::Match passes
    // over a card that is still closing. The card stays in the row until "finish" arrives.
    if (value == 0) {
        _isOpen = false;
        if (animator) {
            animator->SetBool("open", false);
            animator->Play("Close");
        }
    }
}

std::string GoalItem::Id() const {
    return meta ? meta->id : std::string();
}

void GoalItem::Match() {
    Amount(_amount - 1);
}

void GoalItem::MoveTo(glm::vec2 target, float duration, float delay, std::function<void()> callback) {
    // Stored, not run at the end of the slide: HandleFinished calls it once "Open" has finished.
    // For a card that is already open the move plays no animation and so does not call it.
    OnOpenCallback = std::move(callback);
    engine::RectTransform& rect = engine::RectTransform::Of(GetGameObject());
    // A newer move replaces a card's unfinished one; its own completion opens the card.
    engine::Tweens::Kill(&rect);
    // The final &rect argument files the tween under the rectangle, which is what the Kill above
    // looks for.
    engine::Tween::To([&rect] { return rect.AnchoredPosition(); },
                      [&rect](glm::vec2 position) { rect.AnchoredPosition(position); }, target, duration,
                      &rect)
        .SetDelay(delay)
        .OnComplete([this] {
            // A card that filled up while sliding is closing: opening it again would lose its "finish".
            if (_isOpen || IsFull() || !animator)
                return;
            animator->SetBool("open", true);
            animator->Play("Open");
        });
}

void GoalItem::Clear() {
    GetGameObject().SetActive(false);
}

// "open" is what makes the card count for matching; "finish" passes the card to its owner, which
// takes it out of the row. Other event names are ignored.
void GoalItem::HandleFinished(const std::string& evt) {
    if (evt == "open") {
        _isOpen = true;
        if (OnOpenCallback)
            OnOpenCallback();
    } else if (evt == "finish") {
        if (OnFullCallback)
            OnFullCallback(this);
    }
}

} // namespace game
