/*
 * Runs a countdown with a label, flashing warnings and a ticking sound, and pays out leftover time
 * as flying stars. Update lowers _duration each frame unless _stop is set, starts a warning when a
 * mark is crossed and reports the time-out at 0. UBus events stop, freeze or extend the clock.
 * _freeze only blocks Stop, so whoever sets it has to stop the clock first and clear it before
 * restarting. The ticking sound and the flash sequence belong together and are started, held and
 * ended as a pair.
 */
#include "game/play/CountDown.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/MonoUtils.h"
#include "game/data/UBus.h"
#include "game/play/RewardStar.h"
#include "game/services/AudioManager.h"
#include "game/ui/SceneKit.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// With 2 s a step, 30 steps add a minute and 5 steps add 10 s.
constexpr float kSecondsPerStep = 2;
constexpr int kExtraTimeSteps = 30;
constexpr int kCollectTimeSteps = 5;
constexpr float kStarDelay = 0.1f;
constexpr float kStarsWindow = 2.2f;
constexpr float kStarFlight = 0.26f;
constexpr float kStarScale = 0.8f;
constexpr float kCallbackDelay = 0.4f;
} // namespace

CountDown* CountDown::Build(engine::GameObject& canvas, engine::RectTransform* starTarget) {
    engine::Image* back =
        kit::Panel(canvas, "CountDown", {0.5f, 1}, {0, -250}, {300, 100}, kit::palette::Panel);
    engine::GameObject& root = back->GetGameObject();
    engine::Image* icon =
        kit::Panel(root, "Icon", {0, 0.5f}, {40, 0}, {90, 90}, kit::palette::Gold, engine::UiShape::Circle);
    engine::Text* label = kit::Label(root, "TimeText", Format(0), 64, kit::palette::Ink, {200, 100});
    kit::Place(label, {40, 0});

    engine::GameObject* effect = engine::GameObject::Create("AddCollected", &root.GetTransform());
    auto* particles = effect->AddComponent<engine::ParticleSystem>();
    engine::ParticleSettings settings;
    // AddTime activates the effect and plays it by hand.
    settings.playOnEnable = false;
    settings.bursts = {{0, 16}};
    settings.lifetime = {0.3f, 0.6f};
    settings.speed = {0.5f, 1.5f};
    settings.startSize = {0.05f, 0.12f};
    settings.startColor = kit::palette::Gold;
    particles->Settings(settings);
    effect->SetActive(false);

    auto* countDown = root.AddComponent<CountDown>();
    countDown->timeText = label;
    // Awake copies the colour only from a label that is already assigned, so it is stored here as
    // well.
    countDown->textColor = label->Color();
    countDown->Icon = &icon->Rect();
    countDown->AddCollected = effect;
    countDown->StarTarget = starTarget;
    countDown->rewardStar = &RewardStar::Make;
    return countDown;
}

std::string CountDown::Format(float seconds) {
    // lrint rounds halves to the even neighbour under the default rounding mode.
    const long rounded = std::lrint(static_cast<double>(seconds));
    // Both parts are held at 0, so a negative time reads 00:00; 125 s reads 02:05.
    const long minutes = std::max(0L, rounded / 60);
    const long secs = std::max(0L, rounded % 60);
    return fmt::format("{:02d}:{:02d}", minutes, secs);
}

void CountDown::Awake() {
    if (timeText)
        textColor = timeText->Color();
    // Replaces whatever value the field was given before.
    warningColor = {0.9882353f, 0, 0, 1};
}

void CountDown::OnEnable() {
    UBus::Subscribe(this, &CountDown::HandleUbusEvent);
}

void CountDown::OnDisable() {
    UBus::Unsubscribe(this, &CountDown::HandleUbusEvent);
}

// Setting the time starts no warning by itself. Update looks for a crossing within one frame, so a
// time set straight to 20 passes the 30 s mark unannounced.
void CountDown::Duration(float seconds) {
    _duration = seconds;
    ShowTime();
}

void CountDown::Stop(bool stop) {
    // While frozen, requests to stop and to start are both dropped.
    if (_freeze)
        return;
    _stop = stop;
    if (ClockSound)
        ClockSound->Playing(!stop);
    // The flash is held along with the sound, so the warning resumes where it was.
    if (sequence) {
        if (stop)
            sequence.Pause();
        else
            sequence.Play();
    }
}

void CountDown::Freeze(bool freeze) {
    // Stop goes first while unfrozen and last once frozen, so the freeze mark wins both ways.
    Stop(freeze);
    _freeze = freeze;
    Stop(freeze);
}

void CountDown::Show() {
    Stop(false);
    GetGameObject().SetActive(true);
}

void CountDown::Hide() {
    Stop(false);
    GetGameObject().SetActive(false);
}

bool CountDown::IsShowing() const {
    return GetGameObject().ActiveSelf();
}

// The label is not rewritten here; Update does that itself after a time-out.
void CountDown::Reset() {
    _duration = 0;
    EndWarning();
}

void CountDown::HandleUbusEvent(const UBusEvent& evt) {
    switch (evt.type) {
    case UBusEventType::TIME_STOP:
        Stop(true);
        break;
    case UBusEventType::TIME_START:
        Stop(false);
        break;
    case UBusEventType::TIME_FREEZE:
        // Update checks only _stop, so the clock is stopped before the mark below blocks further
        // calls.
        Stop(true);
        _freeze = true;
        break;
    case UBusEventType::TIME_UNFREEZE:
        Stop(false);
        // The Stop before this line is dropped by the mark; the one after it restarts the clock,
        // even if a TIME_STOP had held it before the freeze.
        _freeze = false;
        Stop(false);
        break;
    case UBusEventType::ADD_EXTRA_TIME:
        StartCoroutine(AddTime(kExtraTimeSteps));
        break;
    case UBusEventType::ADD_COLLECT_EXTRA_TIME:
        StartCoroutine(AddTime(kCollectTimeSteps));
        break;
    default:
        break;
    }
}

void CountDown::Update() {
    // At 0 the update ends here, so a time-out is reported once and not again until new time is
    // set.
    if (_stop || _duration <= 0)
        return;
    const float before = _duration;
    _duration -= engine::Time::DeltaTime();
    // True only in the frame that crosses the mark, say from 30.01 to 29.99. Extra time that lifts
    // the clock above the mark arms the warning again.
    if (_duration <= kWarning && before > kWarning)
        Warning(3);
    if (_duration <= kLastWarning && before > kLastWarning)
        Warning(10);
    if (_duration <= 0) {
        _duration = 0;
        UBus::Publish(UBusEventType::TIME_OUT);
        // Comes before OnTimeOut, so new time given by that callback is kept and then drawn by
        // ShowTime below.
        Reset();
        if (OnTimeOut)
            OnTimeOut();
    }
    ShowTime();
}

void CountDown::ShowTime() {
    if (timeText)
        timeText->Value(Format(_duration));
}

void CountDown::Warning(int flashes) {
    // A warning still running gives way, so no ticking sound is left looping without its flash.
    EndWarning();
    engine::Text* label = timeText.Get();
    // Without a label there is no flash whose end would finish the sound, so neither is started.
    if (!label)
        return;
    ClockSound = AudioManager::Instance()->PlayNewSound("clock", true);
    auto getter = [label] { return label->Color(); };
    auto setter = [label](glm::vec4 color) { label->Color(color); };
    engine::Ref<CountDown> self = this;
    // One loop lasts 0.05 + 0.3 + 0.05 + 0.6 = 1 s, so flashes is also the length in seconds: 3 at
    // the first mark, and 10 to fill the last ten seconds.
    sequence = engine::Sequence::Create()
                   .Append(engine::Tween::To(getter, setter, warningColor, 0.05f, label))
                   .AppendInterval(0.3f)
                   .Append(engine::Tween::To(getter, setter, textColor, 0.05f, label))
                   .AppendInterval(0.6f)
                   .SetLoops(flashes)
                   .SetTarget(label)
                   .OnComplete([self] {
                       if (CountDown* countDown = self.Get()) {
                           if (countDown->ClockSound)
                               countDown->ClockSound->Finish();
                           // Both are emptied so that Stop and EndWarning find no finished warning
                           // to act on.
                           countDown->ClockSound.reset();
                           countDown->sequence = {};
                       }
                   });
}

void CountDown::EndWarning() {
    if (ClockSound)
        ClockSound->Finish();
    ClockSound.reset();
    if (sequence) {
        sequence.Kill();
        sequence = {};
        // A flash cut short would leave the label red.
        if (timeText)
            timeText->Color(textColor);
    }
}

engine::Routine CountDown::AddTime(int steps) {
    if (engine::GameObject* effect = AddCollected.Get()) {
        if (Icon)
            effect->GetTransform().Position(Icon->WorldPosition());
        effect->SetActive(true);
        for (engine::ParticleSystem* particles : effect->GetComponentsInChildren<engine::ParticleSystem>())
            particles->Play();
    }
    // One step a frame makes the label count up visibly; the full minute takes 30 frames.
    for (int i = 0; i < steps; ++i) {
        _duration += kSecondsPerStep;
        ShowTime();
        co_await engine::NextFrame{};
    }
    // The event comes back through HandleUbusEvent and restarts a stopped clock, while a frozen
    // one ignores it. A held combo in ComboBar resumes on it too.
    if (_duration > 0)
        UBus::Publish(UBusEventType::TIME_START);
}

void CountDown::Clearance(std::function<void()> callback) {
    // A hidden timer earns no stars, but the callback still runs so the caller can go on.
    if (!IsShowing()) {
        if (callback)
            callback();
        return;
    }
    // Whole seconds, the fraction dropped: 29.5 s left must not earn a star.
    const int left = static_cast<int>(_duration);
    const int stars = left / static_cast<int>(kSecondsPerStar);
    // The reward is counted at once, not as the stars land.
    MonoUtils::StarReward += stars;
    // Drops the part that earns nothing: 95 s gives 3 stars and shows 90 s, which the posted calls
    // below take down by 30 for each star.
    Duration(static_cast<float>(stars) * kSecondsPerStar);
    // Also keeps a star count of 0 away from the division below.
    if (left < static_cast<int>(kSecondsPerStar)) {
        if (callback)
            callback();
        return;
    }

    // Up to 22 stars leave 0.1 s apart; more are squeezed into the 2.2 s window, so 40 stars leave
    // 0.055 s apart.
    const float spacing = std::min(kStarsWindow / static_cast<float>(stars), kStarDelay);
    const glm::vec3 from = Icon ? Icon->WorldPosition() : GetTransform().Position();
    const glm::vec3 to = StarTarget ? StarTarget->WorldPosition() : from;
    // Falls back to the standard star when no factory was set.
    const engine::Pool::Factory factory = rewardStar ? rewardStar : engine::Pool::Factory(&RewardStar::Make);
    for (int i = 0; i < stars; ++i) {
        const float delay = kStarDelay + spacing * static_cast<float>(i);
        if (engine::GameObject* object = engine::Pool::Main().Spawn(RewardStar::kTemplateName, factory)) {
            object->GetTransform().LocalScale(glm::vec3(kStarScale));
            if (auto* star = object->GetComponent<RewardStar>())
                star->StartFly(from, to, delay, kStarFlight);
        }
        engine::Dispatcher::Post(
            this, [this] { Duration(_duration - kSecondsPerStar); }, delay);
    }
    // Timed to follow the last star: with 3 stars its delay is 0.3 s and its flight 0.26 s, and
    // the callback comes at 0.4 + 0.3 = 0.7 s.
    engine::Dispatcher::Post(
        this,
        [callback = std::move(callback)] {
            if (callback)
                callback();
        },
        kCallbackDelay + spacing * static_cast<float>(stars));
}

} // namespace game
