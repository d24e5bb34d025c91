/*
 * Pages through the cleared stages and starts one of them as a practice run. Turn, ToggleTimer and
 * AnyPile change m_page or PracticeMode and then call Refresh, which redraws the screen from that
 * state. The timer switch and the chosen pile live in PracticeMode, shared with the code entry
 * popup, which calls Refresh itself once a code is accepted.
 */
#include "game/home/PracticeSelect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/Level.h"
#include "game/data/PileCode.h"
#include "game/data/PracticeMode.h"
#include "game/data/ResLoader.h"
#include "game/data/StageManager.h"
#include "game/services/I18n.h"
#include "game/services/PopupMananger.h"

#include <algorithm>
#include <string>

namespace game {

int PracticeSelect::ClearedLevels() {
    StageManager& store = StageManager::Instance();
    // The current stage is not cleared yet, hence the minus one: stage 1 gives 0, and a stage far
    // beyond the last level gives LevelCount.
    return std::clamp(store.Stage() - 1, 0, store.LevelCount());
}

void PracticeSelect::OnEnable() {
    m_page = 0;
    Refresh();
}

void PracticeSelect::Refresh() {
    I18n& text = I18n::Instance();
    const int cleared = ClearedLevels();
    // Rounds up: 17 cleared levels give (17 + 15) / 16 = 2 pages. With none cleared the division
    // gives 0, and max keeps one empty page so that the clamp below has a valid range.
    const int pages = std::max(1, (cleared + kPerPage - 1) / kPerPage);
    m_page = std::clamp(m_page, 0, pages - 1);
    for (size_t i = 0; i < slots.size(); ++i) {
        engine::Button* slot = slots[i].Get();
        if (!slot)
            continue;
        // Stages count from 1, so on the second page (m_page 1) slot 0 is stage 17. Pick uses the
        // same formula, and the two must stay in step.
        const int stage = m_page * kPerPage + static_cast<int>(i) + 1;
        slot->GetGameObject().SetActive(stage <= cleared);
        if (engine::Transform* label = slot->GetTransform().Find("Label"))
            if (auto* face = label->GetGameObject().GetComponent<engine::Text>())
                face->Value(std::to_string(stage));
    }
    if (engine::Button* back = previous.Get())
        back->GetGameObject().SetActive(m_page > 0);
    if (engine::Button* forward = next.Get())
        forward->GetGameObject().SetActive(m_page + 1 < pages);
    if (engine::Text* page = pageText.Get())
        page->Value(pages > 1 ? std::to_string(m_page + 1) + " / " + std::to_string(pages) : "");
    if (engine::Text* timer = timerText.Get())
        timer->Value(text.Translate(PracticeMode::TimerOn() ? "Timer: ON" : "Timer: OFF"));
    if (engine::Text* pile = pileText.Get()) {
        const std::optional<uint32_t> chosen = PracticeMode::ChosenPile();
        pile->Value(chosen ? text.Translate("Pile code: {0}", {PileCode::Encode(*chosen)})
                           : text.Translate("Pile: a new one each time"));
    }
    if (engine::Text* note = message.Get())
        note->Value(text.Translate(cleared > 0
                                       ? "Pick a level you have cleared."
                                       : "Clear a level first: practice replays the levels you have won."));
}

void PracticeSelect::Pick(int slot) {
    const int stage = m_page * kPerPage + slot + 1;
    // The cleared count is read afresh here, so a pick beyond it does nothing whatever the buttons
    // show.
    if (slot < 0 || stage > ClearedLevels())
        return;
    std::shared_ptr<Level> level = StageManager::Instance().LevelOf(stage, ResLoader::Instance());
    if (!level || !level->Playable()) {
        engine::Log::Warn("Practice: stage {} cannot be played: {}", stage,
                          level && !level->faults.empty() ? level->faults.front() : "no level file");
        // This text stays until the next Refresh writes the usual prompt over it.
        if (engine::Text* note = message.Get())
            note->Value(I18n::Instance().Translate("This level cannot be played yet."));
        return;
    }
    // The level is handed over before the scene change is asked for, and must not be used here
    // after the move.
    PracticeMode::Begin(std::move(level));
    engine::SceneManager::LoadScene("Main");
}

void PracticeSelect::Turn(int pages) {
    // m_page may leave its range here; Refresh clamps it before use, so turning past either end
    // stays on the end page.
    m_page += pages;
    Refresh();
}

void PracticeSelect::ToggleTimer() {
    PracticeMode::TimerOn(!PracticeMode::TimerOn());
    Refresh();
}

void PracticeSelect::EnterCode() {
    if (PopupMananger* popups = PopupMananger::Current())
        popups->PopUp(PopupWidget::PILE_CODE);
}

void PracticeSelect::AnyPile() {
    PracticeMode::ChosenPile(std::nullopt);
    Refresh();
}

} // namespace game
