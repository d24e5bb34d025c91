/*
 * Fills the ring each time it is enabled: straight to the current position, or, when
 * SHowStageProccess says so, from the old position with a delayed growth and the spark alongside.
 * Grow takes its start from the fill that OnEnable left on the image.
 */
#include "game/home/LevelCircle.h"

#include "engine/core/Dispatcher.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/data/StageManager.h"
#include "game/home/LevelChestSpark.h"

namespace game {

// Level 20 gives 10, a full ring, where the bare remainder would show an empty one; level 14 gives
// 4.
int LevelCircle::Target(int now) {
    const int position = now % kBlock;
    return position == 0 ? kBlock : position;
}

// A new block starts empty whatever level came before.
int LevelCircle::From(int now, int last) {
    // Going from 13 to 14 starts at 3, from 10 to 11 at 0.
    return now % kBlock == 1 ? 0 : last % kBlock;
}

void LevelCircle::OnEnable() {
    StageManager& store = StageManager::Instance();
    const int now = store.Stage();
    const int target = Target(now);
    if (engine::Image* ring = circleCursor.Get())
        ring->FillAmount(Fill(From(now, store.LastStage())));
    if (!store.SHowStageProccess()) {
        if (engine::Image* ring = circleCursor.Get())
            ring->FillAmount(Fill(target));
        return;
    }
    engine::Ref<LevelCircle> self(this);
    engine::Dispatcher::Post(
        this,
        [self, target] {
            if (LevelCircle* circle = self.Get())
                circle->Grow(target);
        },
        kGrowDelay);
}

void LevelCircle::OnDisable() {
    if (engine::Image* ring = circleCursor.Get())
        engine::Tweens::Kill(ring);
}

void LevelCircle::Grow(int target) {
    engine::Image* ring = circleCursor.Get();
    if (!ring)
        return;
    const float from = ring->FillAmount();
    const float to = Fill(target);
    engine::Ref<engine::Image> image(ring);
    // Tagged with the ring itself, which is what OnDisable kills by.
    engine::Tween::To([image] { return image ? image->FillAmount() : 0.0f; },
                      [image](float value) {
                          if (image)
                              image->FillAmount(value);
                      },
                      to, kGrowTime, ring);
    // The spark covers the same stretch in 0.3 s, the ring in 0.5 s.
    if (LevelChestSpark* running = spark.Get())
        running->DoSark(from, to, kSparkTime);
}

} // namespace game
