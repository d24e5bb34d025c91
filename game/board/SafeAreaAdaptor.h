#pragma once

#include "engine/core/Screen.h"
#include "game/services/Singleton.h"

#include <functional>

namespace game {

// The scene's way to the safe area; passes the notch screen's updates on.
class SafeAreaAdaptor final : public Singleton<SafeAreaAdaptor> {
  public:
    std::function<void(const engine::Rect&)> OnSafeAreaUpdate;

    engine::Rect SafeArea() const;

    void Awake() override;
};

} // namespace game
