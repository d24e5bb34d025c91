/*
 * Runs the loading scene as a coroutine that spreads start-up work over several frames, so the bar
 * can be redrawn between steps. Start() sets up services and launch counters first, because
 * Loading() reads the player state through StageManager. The bar climbs through fixed stretches,
 * and the scene load continues from the last value in m_history.
 */
#include "game/data/PreLoading.h"

#include "engine/platform/Haptics.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"
#include "game/data/MonoUtils.h"
#include "game/data/ResLoader.h"
#include "game/data/StageManager.h"
#include "game/services/AudioManager.h"

namespace game {

void PreLoading::Start() {
    if (createServices)
        createServices();
    StageManager& store = StageManager::Instance();
    store.SpecialOfferStage(store.SpecialOfferStage() + 1);
    MonoUtils::DailyFree = true;
    MonoUtils::DailyFreeCount = 5;
    StartCoroutine(Loading());
}

void PreLoading::SetProgress(float value) {
    if (auto* image = progressImage.Get())
        image->FillAmount(value);
    m_history.push_back(value);
}

engine::Routine PreLoading::Loading() {
    SetProgress(0.05f);
    co_await engine::NextFrame{};

    StageManager& store = StageManager::Instance();
    // The shared_ptr keeps this level alive across the frame waits, even if StageManager loads
    // another one meanwhile.
    const std::shared_ptr<Level> level = store.CurrentStage();
    if (level)
        ResLoader::Instance().PreLoad(level->board);
    engine::Sequence::Create(); // wakes the tween engine before the home screen animates
    co_await engine::NextFrame{};

    engine::Haptics::Init();
    co_await engine::NextFrame{};

    AudioManager::Instance()->IsMute(store.IsMute());
    SetProgress(0.15f);
    const size_t groups = level ? level->goals.size() : 0;
    // A level without goal groups cannot be played; its bar simply skips this stretch.
    m_step = groups > 0 ? 0.3f / static_cast<float>(groups) : 0.0f;
    co_await engine::NextFrame{};

    for (m_group = 0; m_group < static_cast<int>(groups); ++m_group) {
        ResLoader::Instance().PreLoad(level->goals[static_cast<size_t>(m_group)]);
        SetProgress(0.15f + m_step * static_cast<float>(m_group + 1));
        co_await engine::NextFrame{};
    }

    // With two goal groups m_step is 0.15, the bar stands at 0.45 and the scene load starts at
    // 0.55; a load progress of 0.5 then shows 0.775.
    m_loadStart = (m_history.empty() ? 0.15f : m_history.back()) + 0.1f;
    m_load = engine::SceneManager::LoadSceneAsync("Home");
    if (!m_load)
        co_return;
    // Holds the new scene back until progress reaches 0.9, where the bar shows 0.99 and activation
    // is released.
    m_load->allowSceneActivation = false;
    while (!m_load->isDone) {
        const float p = m_load->progress;
        if (p < 0.9f) {
            SetProgress(m_loadStart + p * (1 - m_loadStart));
        } else {
            SetProgress(0.99f);
            m_load->allowSceneActivation = true;
        }
        co_await engine::NextFrame{};
    }
}

} // namespace game
