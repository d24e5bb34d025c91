/*
 * Shows a translated message that slides up into place, stays for a while and then deactivates its
 * own object.
 */
#include "game/props/TipsManager.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/I18n.h"

namespace game {

void TipsManager::Show(const std::string& key) {
    GetGameObject().SetActive(true);
    SetTitle(I18n::Instance().Translate(key));
}

void TipsManager::SetTitle(const std::string& text) {
    engine::RectTransform* rect = tips.Get();
    if (!rect)
        return;
    if (auto* label = rect->GetGameObject().GetComponentInChildren<engine::Text>(true))
        label->Value(text);
    // Stops the previous message's sequence, which has the same target; otherwise its last
    // callback could hide the new message early.
    engine::Tweens::Kill(rect);
    rect->AnchoredPosition({0, -30});
    auto move = [rect](glm::vec2 to, float seconds) {
        return engine::Tween::To([rect] { return rect->AnchoredPosition(); },
                                 [rect](glm::vec2 value) { rect->AnchoredPosition(value); }, to, seconds,
                                 rect);
    };
    // The callback holds a reference that it checks, since the manager may be gone when it runs.
    engine::Ref<TipsManager> self(this);
    // Rises from -30 to 10, settles at 0, and hides after 0.3 + 0.1 + 1.4 = 1.8 seconds.
    engine::Sequence::Create()
        .Append(move({0, 10}, 0.3f))
        .Append(move({0, 0}, 0.1f))
        .AppendInterval(kShowSeconds)
        .AppendCallback([self] {
            if (TipsManager* manager = self.Get())
                manager->GetGameObject().SetActive(false);
        })
        .SetTarget(rect);
}

} // namespace game
