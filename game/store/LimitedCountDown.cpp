#include "game/store/LimitedCountDown.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/NetFormat.h"
#include "engine/ui/Text.h"
#include "game/data/StageManager.h"

namespace game {

std::string LimitedCountDown::Text() {
    const engine::TimeSpan left = StageManager::Instance().GetLimitedSpan(2);
    if (StageManager::WholeSecondNegative(left))
        return "00:00:00";
    // Whole seconds rounded up: the clock reads 47:59:59 through the whole first second, whenever
    // in it the frame falls, and never shows less time than is left.
    const int64_t seconds = (left.Ticks() + engine::TicksPerSecond - 1) / engine::TicksPerSecond;
    return engine::Format("{0:D2}:{1:D2}:{2:D2}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void LimitedCountDown::OnEnable() {
    if (!m_running) {
        m_running = true;
        m_run = StartCoroutine(Run());
    }
}

void LimitedCountDown::OnDisable() {
    if (m_running && m_run)
        StopCoroutine(m_run);
    m_running = false;
    m_run = {};
}

bool LimitedCountDown::Step() {
    const std::string text = Text();
    if (engine::Text* label = CountdownText.Get())
        label->Value(text);
    return StageManager::Instance().LimitedContinued();
}

engine::Routine LimitedCountDown::Run() {
    while (Step())
        co_await engine::WaitRealtime{1};
    m_running = false;
    m_run = {};
    if (OnFinished)
        OnFinished();
    if (TimeOutHide)
        GetGameObject().SetActive(false);
}

} // namespace game
