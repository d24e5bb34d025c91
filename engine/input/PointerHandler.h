#pragma once

namespace engine {

// Marks a component that takes UI pointer events (a Button, a game component on a UI element).
// The event system gives a UI press to the nearest object at or above the top-most element hit
// that carries one; all its components then receive OnPointerDown/Drag/Up/Click.
class IPointerHandler {
  public:
    virtual ~IPointerHandler() = default;
};

// Marks a pointer handler that takes over a UI press made on something below it (a button in a
// scrolling list) once the finger has moved more than EventSystem::kDragThreshold: the first
// handler then gets up without a click, this one down and the drags that follow.
class IDragHandler : public IPointerHandler {};

} // namespace engine
