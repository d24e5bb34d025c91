/*
 * Keeps the per-frame pointer state and answers the game's questions about it. FeedPointer only
 * queues an event with the event system, whose early update calls BeginFrame once and then Apply
 * for each event, so the readers see no change until then. The readers all go through State, which
 * is null without a runtime or event system; they then return zero, false or a default touch.
 */
#include "engine/input/Input.h"

#include "engine/core/Runtime.h"
#include "engine/input/EventSystem.h"

#include <algorithm>

namespace engine {

namespace {
int MouseButton(int pointerId) {
    // Maps -1, -2, -3 to array indices 0, 1, 2.
    return -1 - pointerId;
}
bool ValidButton(int button) {
    return button >= 0 && button < 3;
}
} // namespace

void InputState::BeginFrame() {
    // Lifted fingers must go before the loop below, which would otherwise turn them back into
    // stationary ones.
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& touch : touches) {
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = glm::vec2(0);
    }
    // mouseHeld is left alone: it lasts until the release, while these two describe a single
    // frame.
    mouseDown.fill(false);
    mouseUp.fill(false);
}

void InputState::Apply(PointerPhase phase, glm::vec2 screen, int pointerId) {
    if (pointerId < 0) {
        const int button = MouseButton(pointerId);
        // Set before the button check, so any negative id moves the mouse, even -4, whose index 3
        // is out of range.
        mousePosition = screen;
        if (!ValidButton(button))
            return;
        const auto index = static_cast<size_t>(button);
        if (phase == PointerPhase::Down) {
            mouseHeld[index] = true;
            // A press and release within one frame leave both mouseDown and mouseUp set and
            // mouseHeld false.
            mouseDown[index] = true;
        } else if ((phase == PointerPhase::Up || phase == PointerPhase::Cancel) && mouseHeld[index]) {
            mouseHeld[index] = false;
            mouseUp[index] = true;
        }
        return;
    }
    // Ended touches stay listed until the next BeginFrame, so they are skipped here; a finger id
    // reused within the frame gets its own entry.
    auto live = std::find_if(touches.begin(), touches.end(), [pointerId](const Touch& t) {
        return t.fingerId == pointerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    });
    if (phase == PointerPhase::Down) {
        if (live != touches.end())
            live->phase = TouchPhase::Ended; // the lift went missing
        touches.push_back({pointerId, screen, glm::vec2(0), TouchPhase::Began});
        return;
    }
    if (live == touches.end())
        return;
    // Adds up over the frame: moves from x 10 to 13 and then to 18 give 3 + 5 = 8.
    live->deltaPosition += screen - live->position;
    live->position = screen;
    if (phase == PointerPhase::Move) {
        // Began outlasts moves in the same frame, so the game doesn't miss the start of the touch.
        if (live->phase != TouchPhase::Began)
            live->phase = TouchPhase::Moved;
    } else {
        live->phase = phase == PointerPhase::Up ? TouchPhase::Ended : TouchPhase::Canceled;
    }
}

const InputState* Input::State() {
    if (!Runtime::HasCurrent())
        return nullptr;
    const EventSystem* events = Runtime::Current().FindSystem<EventSystem>();
    return events ? &events->State() : nullptr;
}

void Input::FeedPointer(PointerPhase phase, glm::vec2 screen, int pointerId) {
    if (Runtime::HasCurrent())
        Runtime::Current().System<EventSystem>().Queue(phase, screen, pointerId);
}

int Input::TouchCount() {
    const InputState* state = State();
    return state ? static_cast<int>(state->touches.size()) : 0;
}

Touch Input::GetTouch(int index) {
    const InputState* state = State();
    // The default touch reads as finger 0 in phase Began, so callers should compare the index with
    // TouchCount first.
    if (!state || index < 0 || index >= static_cast<int>(state->touches.size()))
        return {};
    return state->touches[static_cast<size_t>(index)];
}

glm::vec2 Input::MousePosition() {
    const InputState* state = State();
    return state ? state->mousePosition : glm::vec2(0);
}

bool Input::GetMouseButton(int button) {
    const InputState* state = State();
    return state && ValidButton(button) && state->mouseHeld[static_cast<size_t>(button)];
}

bool Input::GetMouseButtonDown(int button) {
    const InputState* state = State();
    return state && ValidButton(button) && state->mouseDown[static_cast<size_t>(button)];
}

bool Input::GetMouseButtonUp(int button) {
    const InputState* state = State();
    return state && ValidButton(button) && state->mouseUp[static_cast<size_t>(button)];
}

glm::vec2 Input::PointerPosition() {
    return TouchCount() > 0 ? GetTouch(0).position : MousePosition();
}

bool Input::PointerActive() {
    return TouchCount() > 0 || GetMouseButton(0);
}

} // namespace engine
