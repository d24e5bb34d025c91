/*
 * Builds the loading screen and starts the object that does the loading. The picture is made of
 * plain panels and labels on one canvas, and the only part kept for later is the bar, which
 * PreLoading receives as its progress image. The builder creates no services itself; it passes
 * PreLoading a callback for that.
 */
#include "game/scenes/SceneBuilders.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/data/PreLoading.h"
#include "game/scenes/GameContext.h"
#include "game/ui/SceneKit.h"

namespace game {

void BuildPreloadScene(engine::Scene&, GameContext& context) {
    using namespace kit;
    TopDownCamera(palette::Night);
    engine::GameObject& canvas = RootCanvas("Canvas")->GetGameObject();
    Backdrop(canvas, "Background", palette::Night);
    engine::Text* title = Label(canvas, "Title", "Heap Hunt", 150, palette::Gold, {1000, 220});
    title->Bold(true);
    Place(title, {0, 320});
    // A little heap of items, drawn as coloured balls.
    const struct {
        glm::vec2 at;
        float size;
        glm::vec4 color;
    } heap[] = {{{-110, -10}, 150, palette::Heart}, {{60, -20}, 170, palette::Go},
                {{190, 0}, 120, palette::Sky},      {{-20, 110}, 140, palette::Gold},
                {{-200, 60}, 100, palette::Box},    {{120, 120}, 110, palette::White}};
    for (const auto& ball : heap)
        Panel(canvas, "HeapBall", {0.5f, 0.5f}, ball.at + glm::vec2(0, 20), {ball.size, ball.size},
              ball.color, engine::UiShape::Circle);
    Panel(canvas, "BarBack", {0.5f, 0.5f}, {0, -300}, {760, 60}, {1, 1, 1, 0.18f});
    // The bar has exactly the place and size of its back, and at a fill of 0 just the back shows.
    engine::Image* bar = Panel(canvas, "Bar", {0.5f, 0.5f}, {0, -300}, {760, 60}, palette::Gold);
    bar->Fill(engine::FillMethod::Horizontal);
    bar->FillAmount(0);
    Place(Label(canvas, "Loading", "Loading...", 48, palette::White), {0, -390});

    auto* loading = engine::GameObject::Create("PreLoading")->AddComponent<PreLoading>();
    loading->progressImage = bar;
    // The callback holds context by reference, so the context must still exist when PreLoading
    // calls it.
    loading->createServices = [&context] { context.CreateServices(); };
}

} // namespace game
