/*
 * Collects pointer events in a queue and turns them into component calls once per frame.
 * EarlyUpdate starts a new input frame, then passes the queued events to Handle, which updates the
 * input state and opens, moves or closes entries in m_presses. An entry ties a pointer to the
 * object that took its press, so later events go there wherever the pointer is, until a drag
 * handler takes over. Moves only mark the entry; the drag goes out at the end of the frame or just
 * before the release.
 */
#include "engine/input/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/PointerHandler.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine {

namespace {
// Fingers and the left mouse button press things; the other buttons only show in the input state.
bool Presses(int pointerId) {
    // Finger ids start at 0 and the left button is -1, so -2 (right) and -3 (middle) fail the
    // test.
    return pointerId >= -1;
}

// The press goes to the body's object when the collider belongs to one, as the hit's transform says.
bool PhysicsRaycast(const Ray& ray, float maxDistance, int layerMask, PointerRaycast& out) {
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, maxDistance, layerMask))
        return false;
    Transform* transform = hit.transform  ? hit.transform
                           : hit.collider ? &hit.collider->GetTransform()
                                          : nullptr;
    if (!transform)
        return false;
    // Filled by position, so the order must match PointerRaycast: false marks a world hit, and the
    // final 0 is the UI depth.
    out = {&transform->GetGameObject(), false, hit.point, hit.normal, hit.distance, 0};
    return true;
}
} // namespace

EventSystem::EventSystem() : m_raycaster(PhysicsRaycast) {}

EventSystem& EventSystem::Current() {
    return Runtime::Current().System<EventSystem>();
}

void EventSystem::Queue(PointerPhase phase, glm::vec2 screen, int pointerId) {
    m_queue.push_back({phase, screen, pointerId});
}

std::vector<UiRaycastResult> EventSystem::RaycastAll(glm::vec2 screen) const {
    return Runtime::Current().System<UiSystem>().RaycastAll(screen);
}

// Null too when the press hit nothing, since BeginPress records an entry only if it found a
// target.
GameObject* EventSystem::PressedObject(int pointerId) const {
    for (const Press& press : m_presses)
        if (press.pointerId == pointerId)
            return press.target.Get();
    return nullptr;
}

void EventSystem::EarlyUpdate() {
    m_state.BeginFrame();
    // Handlers may feed more events; those wait for the next frame.
    const std::vector<Queued> events = std::move(m_queue);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before handlers
    // can queue into it.
    m_queue.clear();
    for (const Queued& event : events)
        Handle(event);
    // One drag per held pointer per frame, however many moves came in.
    for (size_t i = 0; i < m_presses.size(); ++i)
        if (m_presses[i].moved)
            SendDrag(m_presses[i]);
}

// The result points into m_presses, so it is good only until an entry is added or removed.
EventSystem::Press* EventSystem::FindPress(int pointerId) {
    auto it = std::find_if(m_presses.begin(), m_presses.end(),
                           [pointerId](const Press& p) { return p.pointerId == pointerId; });
    return it == m_presses.end() ? nullptr : &*it;
}

void EventSystem::Handle(const Queued& event) {
    // The state takes in every event, even from buttons that press nothing, and does so before any
    // handler runs, so handlers read a state that includes this event.
    m_state.Apply(event.phase, event.screen, event.pointerId);
    if (!Presses(event.pointerId))
        return;
    Press* press = FindPress(event.pointerId);
    switch (event.phase) {
    case PointerPhase::Down:
        if (press)
            EndPress(*press, press->data.position, true); // the release never came
        BeginPress(event.pointerId, event.screen);
        break;
    case PointerPhase::Move:
        // A move to the same position is dropped, so a still pointer causes no drag.
        if (press && event.screen != press->data.position) {
            press->data.position = event.screen;
            press->moved = true;
            HandOver(*press);
        }
        break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
        if (press) {
            // The release may carry a new position. It counts as a last move, which can still
            // trigger the hand-over.
            if (event.screen != press->data.position) {
                press->data.position = event.screen;
                press->moved = true;
                HandOver(*press);
            }
            // The entry is gone before the end-of-frame drag loop, so a pending drag must go out
            // now, ahead of the up.
            if (press->moved)
                SendDrag(*press);
            // Looked up again because SendDrag has just run handlers.
            if (Press* still = FindPress(event.pointerId))
                EndPress(*still, event.screen, event.phase == PointerPhase::Cancel);
        }
        break;
    }
}

void EventSystem::BeginPress(int pointerId, glm::vec2 screen) {
    Press press;
    press.pointerId = pointerId;
    PointerEventData& data = press.data;
    data.pointerId = pointerId;
    data.position = screen;
    data.pressPosition = screen;
    data.pressTime = Time::RealtimeSinceStartup();
    press.lastSent = screen;

    const std::vector<UiRaycastResult> ui = RaycastAll(screen);
    // Only the top-most element and its parents are searched; elements lying behind it get no
    // chance at the press.
    GameObject* target = ui.empty() ? nullptr : FindNearest<IPointerHandler>(ui.front().gameObject);
    if (target) {
        press.ui = true;
        // An IDragHandler is also an IPointerHandler, so the nearest one is either the target
        // itself, which needs no hand-over, or an object above it.
        if (GameObject* drag = FindNearest<IDragHandler>(ui.front().gameObject); drag && drag != target)
            press.dragTarget = drag;
        data.pressRaycast = {ui.front().gameObject, true, ui.front().gameObject->GetTransform().Position(),
                             glm::vec3(0),          0,    ui.front().depth};
    } else if (PointerRaycast hit; RaycastWorld(screen, hit)) {
        target = hit.gameObject;
        data.pressRaycast = hit;
    }
    if (!target)
        return;
    data.pointerPress = target;
    data.currentRaycast = data.pressRaycast;
    press.target = target;
    // Recorded before the down is sent, so PressedObject already answers inside OnPointerDown.
    m_presses.push_back(press);
    const PointerEventData sent = data;
    Send(*target, [&sent](Component& c) { c.OnPointerDown(sent); });
}

// Moves a press from its first handler to the drag handler. World presses have no dragTarget and
// return at once. With a press at (100, 100) and a move to (100, 115), the distance 15 exceeds 12:
// the first handler gets up, the drag handler gets down at (100, 100), and the next drag carries a
// delta of (0, 15).
void EventSystem::HandOver(Press& press) {
    GameObject* drag = press.dragTarget.Get();
    if (!drag || glm::distance(press.data.position, press.data.pressPosition) <= kDragThreshold)
        return;
    // Cleared first, so a press is handed over at most once.
    press.dragTarget = {};
    PointerEventData up = press.data;
    up.currentRaycast = {};
    if (GameObject* first = press.target.Get())
        Send(*first, [&up](Component& c) { c.OnPointerUp(up); });
    press.target = drag;
    press.data.pointerPress = drag;
    // The drag handler hears the whole movement from where the finger went down.
    press.lastSent = press.data.pressPosition;
    PointerEventData down = press.data;
    down.position = press.data.pressPosition;
    Send(*drag, [&down](Component& c) { c.OnPointerDown(down); });
}

void EventSystem::SendDrag(Press& press) {
    press.moved = false;
    GameObject* target = press.target.Get();
    if (!target)
        return;
    PointerEventData sent = press.data;
    // Measured from the last position sent, not the last event, so several moves in a frame add up
    // to one delta.
    sent.delta = press.data.position - press.lastSent;
    press.lastSent = press.data.position;
    press.data.delta = sent.delta;
    Send(*target, [&sent](Component& c) { c.OnPointerDrag(sent); });
}

void EventSystem::EndPress(Press& press, glm::vec2 screen, bool cancelled) {
    // press refers to an entry of m_presses that is erased below, so everything needed afterwards
    // is copied out first.
    const Ref<GameObject> targetRef = press.target;
    PointerEventData sent = press.data;
    sent.position = screen;
    sent.delta = screen - press.lastSent;
    const bool ui = press.ui;
    const int pointerId = press.pointerId;
    // Forget the press first: a handler may start another with the same pointer.
    std::erase_if(m_presses, [pointerId](const Press& p) { return p.pointerId == pointerId; });

    GameObject* target = targetRef.Get();
    if (!target)
        return;
    bool click = false;
    // World presses and cancelled ones never click. They end with the up alone.
    if (ui && !cancelled) {
        const std::vector<UiRaycastResult> hits = RaycastAll(screen);
        if (!hits.empty()) {
            sent.currentRaycast = {hits.front().gameObject,
                                   true,
                                   hits.front().gameObject->GetTransform().Position(),
                                   glm::vec3(0),
                                   0,
                                   hits.front().depth};
            // A click needs the release to resolve to the same object as the press. After a
            // hand-over the target is the drag handler, so letting go over the inner button clicks
            // nothing, as the search finds the button first.
            click = FindNearest<IPointerHandler>(hits.front().gameObject) == target;
        } else {
            sent.currentRaycast = {};
        }
    }
    Send(*target, [&sent](Component& c) { c.OnPointerUp(sent); });
    // Checked again because OnPointerUp may have destroyed the object.
    if (click && targetRef)
        Send(*targetRef.Get(), [&sent](Component& c) { c.OnPointerClick(sent); });
}

bool EventSystem::RaycastWorld(glm::vec2 screen, PointerRaycast& hit) const {
    const Camera* camera = Camera::Main();
    // Calling an empty std::function would throw, so a cleared raycaster counts as a miss.
    if (!camera || !m_raycaster)
        return false;
    const Ray ray = camera->ScreenPointToRay(screen);
    const float maxDistance = camera->FarClipPlane() - camera->NearClipPlane();
    const int mask = Physics::DefaultRaycastLayers;
    // A replaced raycaster may report a hit without naming an object; that is a miss too.
    return m_raycaster(ray, maxDistance, mask, hit) && hit.gameObject;
}

template <class Handler> GameObject* EventSystem::FindNearest(GameObject* hit) {
    for (GameObject* object = hit; object;) {
        // Disabled or inactive handlers are passed over, so the search goes on to the parents.
        for (Component* component : object->GetComponents<Component>())
            if (dynamic_cast<Handler*>(component) && component->IsActiveAndEnabled())
                return object;
        Transform* parent = object->GetTransform().Parent();
        object = parent ? &parent->GetGameObject() : nullptr;
    }
    return nullptr;
}

void EventSystem::Send(GameObject& object, const std::function<void(Component&)>& hook) {
    // A handler may add or destroy components; call the ones there now that are still alive.
    std::vector<Ref<Component>> components;
    for (Component* component : object.GetComponents<Component>())
        components.emplace_back(component);
    // The active check comes right before each call, so a component disabled by an earlier handler
    // is skipped.
    for (const Ref<Component>& ref : components)
        if (Component* component = ref.Get(); component && component->IsActiveAndEnabled())
            hook(*component);
}

} // namespace engine
