/*
 * Keeps the typed characters in m_typed and mirrors them into the text slots after each change.
 * OnEnable begins with the pile already chosen, Press and Delete edit the text, and Confirm
 * decodes it, stores the seed in PracticeMode and closes the popup.
 */
#include "game/home/PileCodeEntry.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/data/PileCode.h"
#include "game/data/PracticeMode.h"
#include "game/home/PracticeSelect.h"
#include "game/services/I18n.h"
#include "game/services/PopupMananger.h"

namespace game {

void PileCodeEntry::OnEnable() {
    const std::optional<uint32_t> chosen = PracticeMode::ChosenPile();
    m_typed = chosen ? PileCode::Encode(*chosen) : "";
    Say("");
    Show();
}

void PileCodeEntry::Press(char key) {
    // A key past the code length or outside the alphabet is dropped and leaves the message as it
    // is.
    if (m_typed.size() >= static_cast<size_t>(PileCode::kLength) ||
        PileCode::kAlphabet.find(key) == std::string_view::npos)
        return;
    m_typed.push_back(key);
    Say("");
    Show();
}

void PileCodeEntry::Delete() {
    if (!m_typed.empty())
        m_typed.pop_back();
    Say("");
    Show();
}

bool PileCodeEntry::Confirm() {
    std::string why;
    const std::optional<uint32_t> seed = PileCode::Decode(m_typed, &why);
    // The typed text is kept, so the player can go on from it.
    if (!seed) {
        Say(I18n::Instance().Translate("Enter all 6 characters of the code."));
        return false;
    }
    // Stored before the refresh below, because PracticeSelect reads the chosen pile back from
    // PracticeMode.
    PracticeMode::ChosenPile(seed);
    if (PopupMananger* popups = PopupMananger::Current()) {
        popups->PopHide(PopupWidget::PILE_CODE, true);
        if (engine::GameObject* picker = popups->Find(PopupWidget::PRACTICE_SELECT))
            if (auto* select = picker->GetComponentInChildren<PracticeSelect>(true))
                select->Refresh();
    }
    return true;
}

void PileCodeEntry::Show() {
    // Slots past the typed text are emptied, which is what clears a deleted character from view.
    for (size_t i = 0; i < slots.size(); ++i)
        if (engine::Text* slot = slots[i].Get())
            slot->Value(i < m_typed.size() ? std::string(1, m_typed[i]) : "");
}

void PileCodeEntry::Say(const std::string& text) {
    if (engine::Text* note = message.Get())
        note->Value(text);
}

} // namespace game
