/*
 * Builds a chest that waits for a key item, plays the key's turn and then throws out its contents.
 * Attach wires the parts, and OnEnable puts a new or pooled chest into its starting state and
 * schedules the change from solid body to key zone. A key entering the zone is matched to the
 * lock; when its preview flip reports back, HandleFinished consumes it and starts the turn. The
 * event at the end of the turn calls Open, which launches the items and later returns the chest to
 * the pool.
 */
#include "game/board/SmallChest.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorCallback.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Pool.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/GeneratorObject.h"
#include "game/board/ObjectItem.h"
#include "game/services/AudioManager.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace game {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The key turns in its lock, then tells the chest to open.
constexpr float kKeyTurnLength = 0.6f;
constexpr const char* kKeyTurnState = "Turn";
// The box is the chest's body while the pile settles, then a trigger column up to above the drag
// height, so that a key held over the chest is seen.
constexpr glm::vec3 kBodySize{1.9f, 1.0f, 1.35f};
constexpr glm::vec3 kKeyZoneSize{1.9f, 5.0f, 1.6f};
constexpr glm::vec3 kKeyZoneCenter{0, 2.0f, 0};

void PlayEffect(engine::GameObject* effect) {
    if (!effect)
        return;
    effect->SetActive(true);
    if (auto* particles = effect->GetComponentInChildren<engine::ParticleSystem>())
        particles->Play();
}

// Builds the key standing in the lock from two simple shapes. It stays inactive until a key item
// has been accepted.
engine::GameObject* MakeKey(engine::GameObject& chest) {
    engine::GameObject* key = engine::GameObject::Create("key", &chest.GetTransform());
    key->GetTransform().LocalPosition({0, 0.15f, -0.72f});
    engine::GameObject* bow = engine::GameObject::Create("bow", &key->GetTransform());
    bow->GetTransform().LocalPosition({0, 0.22f, 0});
    bow->GetTransform().LocalScale({0.24f, 0.24f, 0.06f});
    bow->AddComponent<engine::MeshRenderer>("cylinder", glm::vec4(1, 0.84f, 0.2f, 1));
    engine::GameObject* blade = engine::GameObject::Create("blade", &key->GetTransform());
    blade->GetTransform().LocalScale({0.07f, 0.3f, 0.06f});
    blade->AddComponent<engine::MeshRenderer>("box", glm::vec4(1, 0.84f, 0.2f, 1));

    engine::AnimatorState turn;
    turn.name = kKeyTurnState;
    turn.clip.name = kKeyTurnState;
    turn.clip.length = kKeyTurnLength;
    // The clip turns the key a quarter round and fires its event on the last key frame, so the
    // chest opens only when the turn is complete.
    turn.clip
        .Curve("", engine::AnimProperty::LocalEuler,
               {{0, {0, 0, 0}, engine::Ease::OutQuad}, {kKeyTurnLength, {0, 0, 90}, engine::Ease::Linear}})
        .Event(kKeyTurnLength, "open");
    auto* animator = key->AddComponent<engine::Animator>();
    animator->AddState(std::move(turn));
    animator->DefaultState(kKeyTurnState);
    key->AddComponent<engine::AnimatorCallback>();
    key->SetActive(false);
    return key;
}

engine::GameObject* MakeOpenEffect(engine::GameObject& chest) {
    engine::GameObject* effect = engine::GameObject::Create("OpenEffects", &chest.GetTransform());
    effect->GetTransform().LocalPosition({0, 0.4f, 0});
    engine::ParticleSettings burst;
    // The burst must wait for PlayEffect and not go off on activation alone.
    burst.playOnEnable = false;
    burst.bursts = {{0, 30}};
    burst.speed = {2, 4};
    burst.startColor = {1, 0.85f, 0.3f, 1};
    burst.gravity = {0, -6, 0};
    effect->AddComponent<engine::ParticleSystem>()->Settings(burst);
    effect->SetActive(false);
    return effect;
}

} // namespace

SmallChest* SmallChest::Attach(engine::GameObject& chestObject) {
    // Wired while inactive, so that the first activation sees every reference.
    const bool active = chestObject.ActiveSelf();
    chestObject.SetActive(false);
    // What the template built is the closed chest; the key and the effect stand beside it.
    engine::GameObject* closed = engine::GameObject::Create("Chest", &chestObject.GetTransform());
    // A copy of the list, because moving the parts to a new parent changes the chest's children
    // during the loop. The new closed object is a child as well and must be skipped, or it would
    // become its own parent.
    const std::vector<engine::Transform*> parts = chestObject.GetTransform().Children();
    for (engine::Transform* part : parts)
        if (part != &closed->GetTransform())
            part->SetParent(&closed->GetTransform(), false);
    auto* box = chestObject.AddComponent<engine::BoxCollider>();
    box->Size(kBodySize);
    // Lying along the chest: while large it holds the pile off the lid.
    auto* capsule = chestObject.AddComponent<engine::CapsuleCollider>();
    capsule->Direction(0);
    capsule->Radius(kOpenRadius);
    // A height of twice the radius leaves no straight section, so at first the capsule is a
    // sphere.
    capsule->Height(2 * kOpenRadius);
    auto* chest = chestObject.AddComponent<SmallChest>();
    chest->Chest = closed;
    chest->key = MakeKey(chestObject);
    chest->OpenEffects = MakeOpenEffect(chestObject);
    chest->BoxCollider = box;
    chest->CapsuleCollider = capsule;
    chestObject.SetActive(active);
    return chest;
}

// Sets the items out in pairs along x, the odd one of each pair a step further in z, so that they
// do not start inside each other. With four items the x steps are -1, -1, 0, 0 and the z steps 0,
// 1, 0, 1.
glm::vec3 SmallChest::LaunchOffset(int index, int count) {
    return {static_cast<float>(index / 2 - count / 4) * kLaunchSpacing, 0,
            static_cast<float>(index % 2) * kLaunchSpacing};
}

// Runs on each activation, so everything an earlier use changed has to be put back here: flags,
// counted items, visible parts and collider shapes.
void SmallChest::OnEnable() {
    m_opened = false;
    m_inside.Clear();
    GetTransform().Position(kPosition);
    if (engine::GameObject* shown = key.Get())
        shown->SetActive(false);
    if (engine::GameObject* closed = Chest.Get())
        closed->SetActive(true);
    if (engine::CapsuleCollider* capsule = CapsuleCollider.Get())
        capsule->Radius(kOpenRadius);
    if (engine::BoxCollider* box = BoxCollider.Get()) {
        // A chest from the pool settles again before it takes keys.
        box->IsTrigger(false);
        box->Size(kBodySize);
        box->Center(glm::vec3(0));
    }
    // The delayed steps hold references, not pointers, and do nothing if the collider has gone by
    // then.
    engine::Ref<engine::BoxCollider> boxRef = BoxCollider;
    engine::Ref<engine::CapsuleCollider> capsuleRef = CapsuleCollider;
    engine::Dispatcher::Post(
        this,
        [boxRef] {
            if (engine::BoxCollider* box = boxRef.Get()) {
                box->IsTrigger(true);
                box->Size(kKeyZoneSize);
                box->Center(kKeyZoneCenter);
            }
        },
        kTriggerDelay);
    engine::Dispatcher::Post(
        this,
        [capsuleRef] {
            if (engine::CapsuleCollider* capsule = capsuleRef.Get())
                capsule->Radius(kSettledRadius);
        },
        kShrinkDelay);
}

// The key item that the collider belongs to, or null. The collider may sit on a child, so the item
// is looked up through the parents.
ObjectItem* SmallChest::KeyItem(engine::Collider& other) {
    if (other.GetGameObject().Layer() != engine::Layers::Item)
        return nullptr;
    ObjectItem* item = other.GetGameObject().GetComponentInParent<ObjectItem>();
    return item && item->Id() == kKeyId ? item : nullptr;
}

// Where a key is drawn to. An inactive key still has its position; without one the chest's own
// position serves.
glm::vec3 SmallChest::KeyPlace() const {
    const engine::GameObject* shown = key.Get();
    return (shown ? shown->GetTransform().Position() : GetTransform().Position()) + kKeyPlaceOffset;
}

void SmallChest::OnTriggerEnter(engine::Collider& other) {
    ObjectItem* item = KeyItem(other);
    // Enter comes last because it records the item: an open chest or a collider that is no key
    // must not be counted.
    if (!item || m_opened || !m_inside.Enter(*item))
        return;
    engine::Ref<SmallChest> self(this);
    // Set before Match, so that the handler is in place when the preview flip ends and reports.
    item->OnFinished = [self](ObjectItem* reported, bool isMatch) {
        if (SmallChest* chest = self.Get())
            chest->HandleFinished(reported, isMatch);
    };
    item->Match(true, KeyPlace());
}

void SmallChest::OnTriggerExit(engine::Collider& other) {
    ObjectItem* item = KeyItem(other);
    if (!item)
        return;
    if (!m_inside.Exit(*item))
        return; // another part of the item is still inside
    // The handler is withdrawn, so a flip still under way no longer reports to this chest.
    item->OnFinished = nullptr;
    item->Match(false, KeyPlace());
}

// Accepts the first matched key and ignores later ones. The item is used up here, and the chest's
// own key takes its place for the turn.
void SmallChest::HandleFinished(ObjectItem* item, bool isMatch) {
    if (!isMatch || !item || m_opened)
        return;
    m_opened = true;
    AudioManager::Instance()->PlayNewSound("ChestKeyGrab");
    // Cleared before the item goes to the pool, so that its next use does not report to this
    // chest.
    item->OnFinished = nullptr;
    engine::Pool::Main().Despawn(&item->GetGameObject());
    engine::GameObject* shown = key.Get();
    if (!shown) {
        Open(); // no key to turn: open at once
        return;
    }
    shown->SetActive(true);
    if (auto* relay = shown->GetComponent<engine::AnimatorCallback>()) {
        // A pooled chest still carries the listener from its last use; without this they would
        // pile up.
        relay->OnAnimatorTrigger().RemoveAllListeners();
        engine::Ref<SmallChest> self(this);
        relay->OnAnimatorTrigger().AddListener([self](const std::string&) {
            if (SmallChest* chest = self.Get())
                chest->Open();
        });
    }
    // A chest from the pool has played the turn before; play it again from the start.
    if (auto* animator = shown->GetComponent<engine::Animator>();
        animator && animator->HasState(kKeyTurnState))
        animator->Play(kKeyTurnState);
}

// Whether the closed model is active serves as the mark of an unopened chest, so a second call
// throws out nothing.
void SmallChest::Open() {
    if (!Chest || !Chest->ActiveSelf())
        return; // opened already
    PlayEffect(OpenEffects.Get());
    AudioManager::Instance()->PlayNewSound("SmallChestOpen");
    const std::vector<engine::GameObject*> items = GeneratorObject::Instance().CreateContainer("smallChest");
    Chest->SetActive(false);
    if (engine::GameObject* shown = key.Get())
        shown->SetActive(false);
    engine::Ref<engine::GameObject> self(&GetGameObject());
    // The chest stays for a while after opening, so its effect can be seen before the pool takes
    // it back.
    engine::Dispatcher::Post(
        this,
        [self] {
            if (engine::GameObject* chest = self.Get())
                engine::Pool::Main().Despawn(chest);
        },
        kReturnDelay);
    const glm::vec3 origin = GetTransform().Position();
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) {
        // Theta and phi choose the direction, phi over a full circle. The height equals the
        // horizontal distance: r = 1.2, theta = 60 degrees and phi = 0 give (0.6, 0.6, 0). Launch
        // then brings x and z inside the field.
        const float r = engine::Random::Range(1.0f, 1.5f);
        const float theta = engine::Random::Range(kPi / 20, kPi / 2);
        const float phi = engine::Random::Range(-kPi / 4, 7 * kPi / 4);
        engine::GameObject* object = items[static_cast<size_t>(i)];
        // The item must be at its start before Launch, which reads the position to work out the
        // speed.
        object->GetTransform().Position(origin + LaunchOffset(i, count));
        if (auto* item = object->GetComponent<ObjectItem>())
            item->Launch({r * std::cos(theta) * std::cos(phi), r * std::cos(theta),
                          r * std::cos(theta) * std::sin(phi)},
                         kLaunchDuration, nullptr);
    }
}

} // namespace game
