#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace game {

// A small count badge: the number, or an icon when nothing is left.
class PropsNumber final : public engine::Component {
  public:
    engine::Ref<engine::GameObject> icon;
    engine::Ref<engine::Text> number;

    void SetNumber(int count);
};

} // namespace game
