/*
 * Flies copies of a template from near the screen centre to a target and reports the amount in
 * steps as they arrive. FlyDiamond makes the copies and hands them to Launch, which chains their
 * tweens; the copies of one call share a Flight, whose Arrive counts them and runs the callbacks.
 * FlyCoins builds on this for coins, turning the steps into GOLD_ADD events and the end into
 * GOLD_UPDATE on UBus. ShowForAWhile stands apart: it shows an object and posts its hiding to the
 * Dispatcher.
 */
#include "game/services/UIUtils.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/data/MonoUtils.h"
#include "game/data/UBus.h"
#include "game/services/AccessOptions.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <memory>
#include <utility>

namespace game {

namespace {

// What the copies of one flight share.
struct Flight {
    int instanceCnt = 1;
    int propertyAddCnt = 0;
    int perStep = 0;
    int added = 0;
    int arrivals = 0;
    std::function<void(int)> stepCallback;
    std::function<void()> completeCallback;

    // With propertyAddCnt 25 and instanceCnt 10, perStep is 2: nine arrivals report 18 together
    // and the tenth reports the remaining 7. With 3 over 10 copies perStep is 0 and the last
    // arrival reports all 3.
    void Arrive() {
        ++arrivals;
        if (arrivals == instanceCnt) {
            if (stepCallback)
                stepCallback(propertyAddCnt - added);
            added = propertyAddCnt;
            if (completeCallback)
                completeCallback();
            return;
        }
        if (stepCallback)
            stepCallback(perStep);
        added += perStep;
    }
};

// For the cases where nothing can fly: the steps are skipped, so a caller must not depend on
// stepCallback for the total.
void CompleteAtOnce(const std::function<void()>& completeCallback) {
    if (completeCallback)
        completeCallback();
}

// One copy of the template, made out of sight so that a template that is no UI object leaves no trace
// under the canvas; null when it is none.
engine::GameObject* MakeCopy(const engine::TemplateFactory& diamondPrefab, engine::Transform& parent) {
    engine::GameObject* holder = engine::GameObject::Create("FlyDiamond");
    holder->SetActive(false);
    engine::GameObject* copy = diamondPrefab(&holder->GetTransform());
    engine::GameObject* result = nullptr;
    if (copy && copy->GetComponent<engine::RectTransform>()) {
        // Has to move out before the holder is destroyed below, because whatever is still under
        // the holder goes with it. That is also how a rejected copy is removed.
        copy->GetTransform().SetParent(&parent, false);
        result = copy;
    }
    engine::GameObject::Destroy(holder);
    return result;
}

// Turns by a further degrees about the screen axis, on top of whatever else rotates the copy.
void Spin(engine::Transform& transform, float degrees, float duration) {
    // The angle applied so far. The tween yields a running total and the setter turns by the
    // difference, so going from 30 to 45 adds 15 degrees and the random start angle set in Launch
    // is kept.
    auto turned = std::make_shared<float>(0.0f);
    engine::Transform* spun = &transform;
    engine::Tween::To([turned] { return *turned; },
                      [turned, spun](float value) {
                          const float step = value - *turned;
                          *turned = value;
                          spun->LocalRotation(spun->LocalRotation() *
                                              glm::angleAxis(glm::radians(step), glm::vec3(0, 0, 1)));
                      },
                      degrees, duration, &transform)
        .SetEase(engine::Ease::Linear);
}

// Runs in two stages: the burst from the centre, then, started by its completion, the flight to
// the target, whose completion destroys the copy and counts the arrival. Fade, growth and burst
// share one delay, so a copy waits at zero scale until its turn.
void Launch(engine::GameObject& copy, int index, engine::RectTransform& target, glm::vec2 screen,
            bool ratation, const std::shared_ptr<Flight>& flight) {
    engine::Transform& transform = copy.GetTransform();
    auto& rect = *copy.GetComponent<engine::RectTransform>();
    // Read before the scale is zeroed below; it is the size the copy grows back to.
    const glm::vec3 ownScale = transform.LocalScale();

    rect.Anchors(target.AnchorMin(), target.AnchorMax());
    transform.LocalEulerAngles({0, 0, engine::Random::Range(0.0f, 360.0f)});
    transform.LocalScale(glm::vec3(0));
    if (ratation)
        Spin(transform, 180, UIUtils::kSpin);

    // Copies start one after another: index 0 at once, index 9 after 0.54 seconds.
    const float delay = static_cast<float>(index) * UIUtils::kStagger;
    const glm::vec2 anchor = rect.AnchorMin();
    // Anchored positions count from the anchor, so the screen centre is expressed as an offset
    // from it: an anchor at (1, 1) on a 1000 by 800 canvas gives (-500, -400).
    const glm::vec2 toCentre{(0.5f - anchor.x) * screen.x, (0.5f - anchor.y) * screen.y};

    if (engine::Image* image = copy.GetComponentInChildren<engine::Image>(true)) {
        image->Alpha(0);
        engine::Tween::To([image] { return image->Alpha(); }, [image](float alpha) { image->Alpha(alpha); },
                          1.0f, UIUtils::kFadeIn, image)
            .SetDelay(delay);
    }
    engine::Tween::Scale(&transform, ownScale, UIUtils::kGrow)
        .SetDelay(delay)
        .SetEase(AccessOptions::Bounce(engine::Ease::OutBack));

    rect.AnchoredPosition({toCentre.x, 50 + toCentre.y});
    // The copy starts 50 units above the centre and ends the burst 350 to 400 below it, a drop of
    // 400 to 450, drifting up to 130 to either side so that the copies spread out.
    const glm::vec2 burst{static_cast<float>(engine::Random::Range(-130, 130)) + toCentre.x,
                          static_cast<float>(engine::Random::Range(-400, -350)) + toCentre.y};
    engine::RectTransform* moved = &rect;
    // References rather than plain pointers, since the target or the copy may be destroyed while
    // the tweens are still running.
    engine::Ref<engine::RectTransform> goal = &target;
    engine::Ref<engine::GameObject> live = &copy;
    engine::Tween::To([moved] { return moved->AnchoredPosition(); },
                      [moved](glm::vec2 position) { moved->AnchoredPosition(position); }, burst,
                      UIUtils::kBurst * AccessOptions::FlightScale(), moved)
        .SetDelay(delay)
        .SetEase(AccessOptions::Bounce(engine::Ease::OutBack))
        .OnComplete([&transform, goal, live, flight] {
            // The counter may have moved meanwhile; aim at where it is now, or where the copy is.
            const glm::vec3 end = goal ? goal->WorldPosition() : transform.Position();
            engine::Tween::Move(&transform, end, UIUtils::kFlight * AccessOptions::FlightScale())
                .SetEase(engine::Ease::InSine)
                .OnComplete([live, flight] {
                    // A copy that is already gone is not destroyed again, but its arrival still
                    // counts; otherwise the total would never settle.
                    if (engine::GameObject* object = live.Get())
                        engine::GameObject::Destroy(object);
                    flight->Arrive();
                });
        });
}

} // namespace

void UIUtils::FlyDiamond(const engine::TemplateFactory& diamondPrefab, engine::Canvas* parent,
                         engine::RectTransform* target, int instanceCnt, int propertyAddCnt,
                         std::function<void(int)> stepCallback, std::function<void()> completeCallback,
                         bool ratation) {
    auto flight = std::make_shared<Flight>();
    // At least one copy, which keeps the division below valid. Arrive compares after counting up,
    // so an instanceCnt of 0 would never match and completeCallback would never run.
    flight->instanceCnt = std::max(1, instanceCnt);
    flight->propertyAddCnt = propertyAddCnt;
    flight->perStep = propertyAddCnt / flight->instanceCnt;
    flight->stepCallback = std::move(stepCallback);
    flight->completeCallback = std::move(completeCallback);

    // Both callbacks have been moved into flight by now, so the early exits must call the one held
    // there and not the emptied parameter.
    if (!parent || !target) {
        engine::Log::Error("FlyDiamond needs a canvas and a target; nothing flies");
        CompleteAtOnce(flight->completeCallback);
        return;
    }
    // The first copy tests the template out of sight before anything is launched. Later copies are
    // made directly under the canvas and checked in the loop.
    engine::GameObject* first = diamondPrefab ? MakeCopy(diamondPrefab, parent->GetTransform()) : nullptr;
    if (!first) {
        engine::Log::Error(
            "FlyDiamond: the flying image must be a UI object (its template has no RectTransform)");
        CompleteAtOnce(flight->completeCallback);
        return;
    }
    // Canvas units: the middle of the screen whatever the window's pixel size.
    const glm::vec2 screen = parent->RootCanvas().CanvasSize();
    Launch(*first, 0, *target, screen, ratation, flight);
    for (int i = 1; i < flight->instanceCnt; ++i) {
        engine::GameObject* copy = diamondPrefab(&parent->GetTransform());
        if (!copy || !copy->GetComponent<engine::RectTransform>()) {
            // A template that stops making good copies still settles the total on the last arrival.
            if (copy)
                engine::GameObject::Destroy(copy);
            // Counts at once as an arrival with its share, because arrivals must reach instanceCnt
            // for completeCallback to run.
            flight->Arrive();
            continue;
        }
        Launch(*copy, i, *target, screen, ratation, flight);
    }
}

void UIUtils::FlyCoins(const engine::TemplateFactory& coinPrefab, engine::Canvas* parent, int instanceCnt,
                       int coins, std::function<void()> completeCallback, bool ratation) {
    // Without a CoinTarget no GOLD_ADD is published, yet GOLD_UPDATE still is, so a subscribed
    // GoldBanner shows the stored total either way.
    FlyDiamond(
        coinPrefab, parent, MonoUtils::CoinTarget.Get(), instanceCnt, coins,
        [](int amount) {
            UBus::Publish(UBusEvent{UBusEventType::GOLD_ADD, amount});
        },
        [done = std::move(completeCallback)] {
            UBus::Publish(UBusEventType::GOLD_UPDATE);
            if (done)
                done();
        },
        ratation);
}

void UIUtils::ShowForAWhile(engine::GameObject* busy, float seconds) {
    if (!busy)
        return;
    busy->SetActive(true);
    // The object may be destroyed before the time is up; the posted call then finds nothing to
    // hide.
    engine::Ref<engine::GameObject> shown(busy);
    engine::Dispatcher::Post(
        [shown] {
            if (engine::GameObject* look = shown.Get())
                look->SetActive(false);
        },
        seconds);
}

} // namespace game
