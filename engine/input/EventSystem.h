#pragma once

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEventData.h"
#include "engine/render/Camera.h"

#include <functional>
#include <vector>

namespace engine {

class Component;
class GameObject;

// Turns the frame's pointer events into component calls, in its early update (before components
// update). A press goes to the UI first: the top-most raycast-target element under the pointer,
// then up its parents to the first object with a pointer-handler component (a Button); that
// object's components get down, drag, up and - when the release is over it again - click. When
// no UI handler takes the press, the main camera's ray picks the first collider not on
// "Ignore Raycast", and that object's components get down, a drag every frame the pointer moves,
// and up on release even when the pointer has left it. A plain UI element without a handler does
// not stop the ray: the game decides what it blocks by counting RaycastAll.
// A UI press whose finger moves past kDragThreshold pixels goes over to the nearest drag handler
// (IDragHandler) above the element pressed, if that is not the press's own handler.
class EventSystem final : public EngineSystem {
  public:
    static constexpr float kDragThreshold = 12;

    // Fills hit and reports whether the ray met a collider within maxDistance on layerMask.
    using WorldRaycaster =
        std::function<bool(const Ray& ray, float maxDistance, int layerMask, PointerRaycast& hit)>;

    EventSystem();

    // The current runtime's event system.
    static EventSystem& Current();

    // Queues a pointer event for the next early update (Input::FeedPointer comes here).
    void Queue(PointerPhase phase, glm::vec2 screen, int pointerId);
    const InputState& State() const { return m_state; }

    // Every UI raycast target under a screen point, top-most first.
    std::vector<UiRaycastResult> RaycastAll(glm::vec2 screen) const;

    // How presses that miss the UI find colliders: the physics world's ray cast unless replaced.
    void Raycaster(WorldRaycaster raycaster) { m_raycaster = std::move(raycaster); }
    // The object a pointer's press went to, while it is held; null otherwise.
    GameObject* PressedObject(int pointerId) const;

    void EarlyUpdate() override;

  private:
    struct Queued {
        PointerPhase phase;
        glm::vec2 screen;
        int pointerId;
    };
    struct Press {
        int pointerId = 0;
        Ref<GameObject> target;
        Ref<GameObject> dragTarget; // takes the press over once the finger moves far enough
        bool ui = false;
        bool moved = false;    // moved since the last drag was sent
        glm::vec2 lastSent{0}; // position at the last event sent
        PointerEventData data;
    };

    void Handle(const Queued& event);
    void BeginPress(int pointerId, glm::vec2 screen);
    void EndPress(Press& press, glm::vec2 screen, bool cancelled);
    void SendDrag(Press& press);
    void HandOver(Press& press);
    bool RaycastWorld(glm::vec2 screen, PointerRaycast& hit) const;
    Press* FindPress(int pointerId);
    // The object nearest hit (itself or above) with an active Handler.
    template <class Handler> static GameObject* FindNearest(GameObject* hit);
    static void Send(GameObject& object, const std::function<void(Component&)>& hook);

    InputState m_state;
    std::vector<Queued> m_queue;
    std::vector<Press> m_presses;
    WorldRaycaster m_raycaster;
};

} // namespace engine
