#include "game/scenes/SceneBuilders.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/data/StageManager.h"
#include "game/scenes/BoxStage.h"
#include "game/scenes/GameContext.h"
#include "game/scenes/SceneKit.h"
#include "game/services/I18n.h"

namespace game {

// The level's stage: the box under the camera, the level's name and the way home.
void BuildMainScene(engine::Scene&, GameContext& context) {
    using namespace kit;
    context.CreateServices();
    TopDownCamera(palette::Night);
    BoxStage{}.Build(palette::Box, {0.74f, 0.60f, 0.44f, 1});
    engine::GameObject& canvas = RootCanvas("Canvas")->GetGameObject();
    engine::Image* bar = Panel(canvas, "TopBar", {0.5f, 1}, {0, -110}, {1080, 220}, palette::Night,
                               engine::UiShape::Rect);
    Label(bar->GetGameObject(), "Level", I18n::Instance().Translate("LEVEL {0}", {StageManager::Instance().Stage()}),
          70, palette::White, {700, 200});
    Button(canvas, "HomeButton", "<", {0, 1}, {100, -110}, {140, 140}, palette::Sky,
           [] { engine::SceneManager::LoadScene("Home"); });
}

} // namespace game
