/*
 * Shows a count as text, swapping the text for an icon when the count is exactly zero; unset
 * references are skipped.
 */
#include "game/props/PropsNumber.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

void PropsNumber::SetNumber(int count) {
    engine::Text* label = number.Get();
    if (label)
        label->Value(std::to_string(count));
    if (engine::GameObject* picture = icon.Get())
        picture->SetActive(count == 0);
    if (label)
        label->GetGameObject().SetActive(count != 0);
}

} // namespace game
