#pragma once

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/input/PointerEventData.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiDrawList.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Graphic;

// Lays out the active canvases and builds the frame's UI draw list from them (when the list of a
// frame is first asked for, so a headless run never builds one), and answers which elements lie
// under a screen point. Canvases draw by sorting order; within one, parents before children and
// siblings in order. A nested canvas that overrides sorting draws as a canvas of its own.
class UiSystem final : public EngineSystem {
  public:
    UiSystem();
    ~UiSystem() override;

    // The font texts are laid out with; a FixedMetricsFont until the window layer sets another.
    IFont& Font() { return *m_font; }
    void Font(std::unique_ptr<IFont> font);

    // The list of the last frame, built now if it was not yet.
    const UiDrawList& DrawList();
    // Rebuilds the draw list now.
    void Build();
    // Every raycast-target graphic under a screen point, in canvases and groups that let the pointer
    // through to them, top-most first.
    std::vector<UiRaycastResult> RaycastAll(glm::vec2 screen);

    const std::vector<Canvas*>& Canvases() const { return m_canvases; }
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);

    void LateUpdate() override;

  private:
    struct Visit {
        Graphic* graphic;
        float alpha;
        bool raycastable; // its canvas and groups let the pointer hit it
        int depth;
        const std::optional<Rect>* clip; // the masks' box above it, if any
    };
    // Lays out and visits every enabled graphic in draw order.
    void Traverse(const std::function<void(const Visit&)>& visit);
    void Walk(GameObject& object, const Canvas& group, CanvasGroup::State state, bool canvasBlocks,
              std::optional<Rect> clip, int& depth, const std::function<void(const Visit&)>& visit);

    std::vector<Canvas*> m_canvases;
    std::unique_ptr<IFont> m_font;
    UiDrawList m_drawList;
    bool m_drawListStale = true;
};

} // namespace engine
