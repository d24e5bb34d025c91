#pragma once

#include <glm/glm.hpp>

#include <string>

namespace engine {

class GameObject;

// One UI element under a screen point.
struct UiRaycastResult {
    GameObject* gameObject = nullptr;
    std::string name; // the object's name, what the game's blocking rules look at
    int depth = 0;    // draw order: higher is drawn later, on top
};

// What a pointer hit: a UI element or a collider.
struct PointerRaycast {
    GameObject* gameObject = nullptr;
    bool isUi = false;
    glm::vec3 worldPosition{0}; // where the ray met the collider, or the element's pivot
    glm::vec3 worldNormal{0};
    float distance = 0; // along the camera ray; 0 for UI
    int depth = 0;      // UI draw order
};

// A pointer event as the components receiving it see it. Screen pixels, origin bottom left.
struct PointerEventData {
    int pointerId = 0; // finger index from 0; -1 - button for the mouse (left is -1)
    glm::vec2 position{0};
    glm::vec2 delta{0};                 // moved since the previous event of this press
    glm::vec2 pressPosition{0};         // where the press began
    GameObject* pointerPress = nullptr; // the object that received the press
    PointerRaycast pressRaycast;        // what the press hit
    PointerRaycast
        currentRaycast; // what is under the pointer now (UI presses only; world presses repeat the press hit)
    double pressTime = 0; // real seconds since start-up at the press
};

} // namespace engine
