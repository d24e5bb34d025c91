#include "game/scenes/SceneBuilders.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/data/MonoUtils.h"
#include "game/data/ResLoader.h"
#include "game/data/StageManager.h"
#include "game/scenes/GameContext.h"
#include "game/scenes/SceneKit.h"
#include "game/services/I18n.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace game {

// A plain home screen: the level, coins and lives, and the button that starts the level.
void BuildHomeScene(engine::Scene&, GameContext& context) {
    using namespace kit;
    context.CreateServices();
    StageManager& store = StageManager::Instance();
    TopDownCamera(palette::Sky);
    engine::GameObject& canvas = RootCanvas("Canvas")->GetGameObject();
    Backdrop(canvas, "Background", palette::Sky);

    engine::Image* coins = Panel(canvas, "Coins", {0, 1}, {230, -110}, {340, 100}, {0, 0, 0, 0.25f});
    Panel(coins->GetGameObject(), "Icon", {0, 0.5f}, {50, 0}, {70, 70}, palette::Gold, engine::UiShape::Circle);
    Place(Label(coins->GetGameObject(), "Amount", std::to_string(store.GetGoldCoin()), 56, palette::White,
                {220, 100}),
          {40, 0});
    MonoUtils::CoinTarget = &engine::RectTransform::Of(coins->GetGameObject());

    engine::Image* lives = Panel(canvas, "Lives", {1, 1}, {-230, -110}, {340, 100}, {0, 0, 0, 0.25f});
    Panel(lives->GetGameObject(), "Icon", {0, 0.5f}, {50, 0}, {70, 70}, palette::Heart, engine::UiShape::Heart);
    Place(Label(lives->GetGameObject(), "Amount", std::to_string(store.Life()), 56, palette::White, {220, 100}),
          {40, 0});

    Place(Label(canvas, "Title", "Heap Hunt", 130, palette::White, {1000, 200}), {0, 520});
    const std::string level = I18n::Instance().Translate("LEVEL {0}", {store.Stage()});
    Place(Label(canvas, "Level", level, 90, palette::Ink, {900, 140}), {0, 160});
    std::string badge = store.CurrentStage() ? store.CurrentStage()->badge : "";
    std::transform(badge.begin(), badge.end(), badge.begin(), [](unsigned char c) { return std::tolower(c); });
    if (badge == "hard")
        Place(Label(canvas, "Hard", "HARD", 52, palette::Heart, {400, 80}), {0, 70});

    store.ResolveCurrent(ResLoader::Instance());
    std::string notice;
    if (store.AllLevelsDone())
        notice = I18n::Instance().Translate("You have cleared every level!");
    else if (!store.CanPlayCurrent())
        notice = I18n::Instance().Translate("This level cannot be played yet.");
    engine::Button* play = Button(canvas, "PlayButton", I18n::Instance().Translate("PLAY"), {0.5f, 0.5f}, {0, -260},
                                  {560, 180}, palette::Go, [] { engine::SceneManager::LoadScene("Main"); });
    if (!notice.empty()) {
        play->Interactable(false);
        engine::Text* text = Label(canvas, "Notice", notice, 54, palette::Ink, {960, 200});
        text->Wrap(true);
        Place(text, {0, -460});
    }
}

} // namespace game
