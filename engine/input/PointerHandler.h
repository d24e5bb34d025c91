#pragma once

namespace engine {

// Marks a component that takes UI pointer events (a Button, a game component on a UI element).
// The event system gives a UI press to the nearest object at or above the top-most element hit
// that carries one; all its components then receive OnPointerDown/Drag/Up/Click.
class IPointerHandler {
  public:
    virtual ~IPointerHandler() = default;
};

} // namespace engine
