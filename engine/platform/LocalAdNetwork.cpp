/*
 * Plays offline adverts as in-game screens, with one load slot for rewarded adverts and one for
 * interstitials. A slot turns from loading to ready on real time in Tick, which a host object
 * calls once a frame; Open uses the slot up and Finish starts its next load. The countdown, the
 * close button and a scripted outcome all end in Finish, which clears the shared showing state
 * before it calls back. The host is created on demand, so the network can be built before an
 * engine runs.
 */
#include "engine/platform/LocalAdNetwork.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace engine {

namespace {

// Above every popup of the game.
constexpr int kScreenSortingOrder = 30000;
// One below the advert screen, 29999 against 30000, so an open advert covers the banner too.
constexpr int kBannerSortingOrder = kScreenSortingOrder - 1;
constexpr float kBannerHeight = 140;

// Ticks the network once a frame, on real time.
class AdNetworkHost final : public Component {
  public:
    LocalAdNetwork* network = nullptr;

    void Update() override {
        if (network)
            network->Tick();
    }
};

GameObject* UiObject(const std::string& name, Transform* parent) {
    GameObject* object = GameObject::Create(name, parent);
    object->Layer(Layers::UI);
    return object;
}

Canvas* PersistentCanvas(const std::string& name, int sortingOrder) {
    GameObject* object = UiObject(name, nullptr);
    auto* canvas = object->AddComponent<Canvas>();
    canvas->RenderMode(CanvasRenderMode::ScreenSpaceOverlay);
    canvas->SortingOrder(sortingOrder);
    object->AddComponent<CanvasScaler>();
    GameObject::DontDestroyOnLoad(object);
    return canvas;
}

// The size is added to the span between the anchors: anchors {0, 0} to {1, 1} with size {0, 0}
// fill the parent, while equal anchors make the size absolute.
Image* Box(GameObject& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
           glm::vec2 position, glm::vec2 sizeDelta, const glm::vec4& color) {
    GameObject* object = UiObject(name, &parent.GetTransform());
    auto* image = object->AddComponent<Image>();
    image->Color(color);
    auto& rect = RectTransform::Of(*object);
    rect.Anchors(anchorMin, anchorMax);
    rect.SizeDelta(sizeDelta);
    rect.AnchoredPosition(position);
    return image;
}

Text* Caption(GameObject& parent, const std::string& name, const std::string& value, int fontSize,
              glm::vec2 position, glm::vec2 size) {
    GameObject* object = UiObject(name, &parent.GetTransform());
    auto* text = object->AddComponent<Text>();
    text->Value(value);
    text->FontSize(fontSize);
    text->Alignment(TextAnchor::MiddleCenter);
    // Captions sit on top of other boxes. The "X" on the close button must let the touch through
    // to the button's own image.
    text->RaycastTarget(false);
    auto& rect = RectTransform::Of(*object);
    rect.SizeDelta(size);
    rect.AnchoredPosition(position);
    return text;
}

// Rounds up, so 4.2 seconds left reads "5" and "0" appears only once the time is up. A late frame
// with -1.5 left also gives "0".
std::string CountdownText(double secondsLeft) {
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0, secondsLeft))));
}

} // namespace

LocalAdNetwork::LocalAdNetwork() {
    EnsureHost();
}

LocalAdNetwork::~LocalAdNetwork() {
    // An open advert may hold the game at time scale 0, and nothing else would start it again once
    // the network is gone. The advert's callback is not called here.
    ReleaseGameTime(m_showing);
    // The screens belong to the engine; take them down with the network so no button outlives it.
    if (GameObject* host = m_host.Get()) {
        // Cuts the link first, so an Update that still runs on the host finds null instead of a
        // destroyed network.
        if (auto* ticker = host->GetComponent<AdNetworkHost>())
            ticker->network = nullptr;
        GameObject::Destroy(host);
    }
    if (GameObject* screen = m_screen.Get())
        GameObject::Destroy(screen);
    if (GameObject* banner = m_banner.Get())
        GameObject::Destroy(banner);
}

// Const because the readiness queries call it too. With a live host, or with no engine, it does
// nothing, so it is cheap to call first everywhere.
void LocalAdNetwork::EnsureHost() const {
    if (m_host || !Runtime::HasCurrent())
        return;
    GameObject* host = GameObject::Create("AdNetwork");
    host->AddComponent<AdNetworkHost>()->network = const_cast<LocalAdNetwork*>(this);
    GameObject::DontDestroyOnLoad(host);
    m_host = host;
    // A new engine starts its real time again: loads in progress restart from now.
    auto& self = const_cast<LocalAdNetwork&>(*this);
    // Only loading slots are timed anew; a ready advert stays ready and a NoFill slot stays empty.
    for (Slot* slot : {&self.m_reward, &self.m_inter})
        if (slot->state == Load::Loading)
            StartLoading(*slot);
}

bool LocalAdNetwork::Ready(const Slot& slot) {
    return slot.state == Load::Ready;
}

void LocalAdNetwork::StartLoading(Slot& slot) const {
    // NoFill outlasts the end of an advert: Finish calls this for the used slot, and only
    // RewardReady(true) or InterReady(true) lifts the block.
    if (slot.state == Load::NoFill)
        return;
    slot.state = Load::Loading;
    // A load started at 10 seconds of real time is ready at 12.
    slot.readyAt = (Runtime::HasCurrent() ? Time::RealtimeSinceStartup() : 0) + kLoadSeconds;
}

bool LocalAdNetwork::IsRewardReady(std::string_view /*position*/) const {
    EnsureHost();
    // An open advert of either kind makes both kinds unavailable, so two screens never overlap.
    return Ready(m_reward) && !m_showing.open;
}

bool LocalAdNetwork::IsInterReady(std::string_view /*position*/) const {
    EnsureHost();
    return Ready(m_inter) && !m_showing.open;
}

void LocalAdNetwork::ShowReward(std::string_view position, std::function<void(bool watched)> done) {
    EnsureHost();
    // A refusal is answered with false before this method returns, so the caller is not left
    // waiting for a reward.
    if (!IsRewardReady(position)) {
        Log::Warn("Advert: no rewarded advert ready at '{}'", position);
        if (done)
            done(false);
        return;
    }
    Open(true, position, std::move(done));
}

void LocalAdNetwork::ShowInter(std::string_view position) {
    EnsureHost();
    if (!IsInterReady(position)) {
        Log::Warn("Advert: no interstitial ready at '{}'", position);
        return;
    }
    Open(false, position, {});
}

void LocalAdNetwork::Open(bool rewarded, std::string_view position, std::function<void(bool)> done) {
    Slot& slot = rewarded ? m_reward : m_inter;
    // The shown advert is used up; the next one loads once this one is over.
    slot.state = Load::Loading;
    // Zero means no load is scheduled: Tick skips the slot until StartLoading sets a time.
    slot.readyAt = 0;
    // Filled in before the log line and the scripted ending, since ShowingKind and Finish both
    // read it.
    m_showing = Showing{true,
                        rewarded,
                        std::string(position),
                        Time::RealtimeSinceStartup() + kAdSeconds,
                        std::move(done),
                        std::nullopt};
    Log::Info("Advert: {} at '{}' shown", ShowingKind(), position);
    // A scripted advert ends inside this call: no screen is built, game time is not held, and the
    // callback runs before the show method returns.
    if (m_scripted) {
        Finish(*m_scripted);
        return;
    }
    HoldGameTime();
    BuildScreen(rewarded);
}

void LocalAdNetwork::HoldGameTime() {
    // A second hold would read the scale 0 set by the first one and later restore that, leaving
    // the game frozen.
    if (!Runtime::HasCurrent() || m_showing.heldTimeScale)
        return;
    m_showing.heldTimeScale = Time::TimeScale();
    Time::TimeScale(0);
}

// Takes the state as a parameter because Finish has already moved it out of m_showing. Resetting
// the held scale makes a second call harmless.
void LocalAdNetwork::ReleaseGameTime(Showing& showing) const {
    if (showing.heldTimeScale && Runtime::HasCurrent())
        Time::TimeScale(*showing.heldTimeScale);
    showing.heldTimeScale.reset();
}

void LocalAdNetwork::BuildScreen(bool rewarded) {
    Canvas* canvas = PersistentCanvas(kScreenName, kScreenSortingOrder);
    GameObject& root = canvas->GetGameObject();
    m_screen = &root;
    // Swallows every touch meant for the game below.
    Box(root, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.05f, 0.05f, 0.08f, 0.96f});
    Caption(root, "Title", rewarded ? "Advert - watch to the end for your reward" : "Advert", 56, {0, 200},
            {1000, 200});
    Caption(root, "Countdown", CountdownText(kAdSeconds), 160, {0, -60}, {400, 220});
    // Anchored to the top right corner, so the offsets are negative and the button keeps its
    // distance from that corner at any screen size.
    Image* face =
        Box(root, kCloseButtonName, {1, 1}, {1, 1}, {-110, -150}, {140, 140}, {0.85f, 0.85f, 0.88f, 1});
    face->Shape(UiShape::Circle);
    Caption(face->GetGameObject(), "Label", "X", 72, {0, 0}, {140, 140})->Color({0.1f, 0.1f, 0.12f, 1});
    auto* close = face->GetGameObject().AddComponent<Button>();
    // Goes through FinishShowing, which ignores a click that comes after the advert has ended.
    close->OnClick().AddListener([this] { FinishShowing(AdOutcome::Closed); });
}

bool LocalAdNetwork::FinishShowing(AdOutcome outcome) {
    if (!m_showing.open)
        return false;
    Finish(outcome);
    return true;
}

void LocalAdNetwork::Finish(AdOutcome outcome) {
    // Moves the state out first, so AdShowing is already false when the callback runs, and a
    // nested FinishShowing cannot end the same advert twice.
    Showing ended = std::exchange(m_showing, Showing{});
    // Game time runs again before anyone hears of the outcome.
    ReleaseGameTime(ended);
    if (GameObject* screen = m_screen.Get())
        GameObject::Destroy(screen);
    m_screen = nullptr;
    // Asks the local copy for the kind, because m_showing is blank by now.
    StartLoading(ended.rewarded ? m_reward : m_inter);
    const bool watched = outcome == AdOutcome::Watched;
    Log::Info("Advert: {} at '{}' {}", ended.rewarded ? "rewarded" : "interstitial", ended.position,
              watched ? "watched" : "closed");
    // Comes last: the callback may open another advert, and any cleanup after it would hit the new
    // screen and state.
    if (ended.done)
        ended.done(watched);
}

bool LocalAdNetwork::AdShowing() const {
    return m_showing.open;
}

std::string LocalAdNetwork::ShowingKind() const {
    if (!m_showing.open)
        return {};
    return m_showing.rewarded ? "rewarded" : "interstitial";
}

double LocalAdNetwork::ShowingSecondsLeft() const {
    if (!m_showing.open)
        return 0;
    return std::max(0.0, m_showing.endsAt - Time::RealtimeSinceStartup());
}

void LocalAdNetwork::RewardReady(bool ready) {
    EnsureHost();
    if (!ready) {
        m_reward.state = Load::NoFill;
        return;
    }
    // The event marks the change to ready, so telling a ready slot that it is ready again raises
    // nothing.
    const bool wasReady = Ready(m_reward);
    m_reward.state = Load::Ready;
    if (!wasReady)
        m_onRewardReady.Invoke();
}

void LocalAdNetwork::InterReady(bool ready) {
    EnsureHost();
    m_inter.state = ready ? Load::Ready : Load::NoFill;
}

void LocalAdNetwork::Tick() {
    const double now = Time::RealtimeSinceStartup();
    // The interstitial is settled before the rewarded slot raises its event, so a listener sees
    // both slots up to date.
    if (m_inter.state == Load::Loading && m_inter.readyAt > 0 && now >= m_inter.readyAt)
        m_inter.state = Load::Ready;
    if (m_reward.state == Load::Loading && m_reward.readyAt > 0 && now >= m_reward.readyAt) {
        m_reward.state = Load::Ready;
        m_onRewardReady.Invoke();
    }
    if (m_showing.open) {
        // Running out the countdown is what counts as watched. Real time is compared because game
        // time stands still meanwhile.
        if (now >= m_showing.endsAt) {
            Finish(AdOutcome::Watched);
        } else if (GameObject* screen = m_screen.Get()) {
            // Finds the text by its object name, which must stay the same as the one BuildScreen
            // gives it.
            for (Text* text : screen->GetComponentsInChildren<Text>())
                if (text->GetGameObject().Name() == "Countdown")
                    text->Value(CountdownText(m_showing.endsAt - now));
        }
    }
    // A banner asked for before the engine ran, or lost with an old engine, comes back.
    if (m_bannerWanted && !m_banner)
        ShowBanner();
}

void LocalAdNetwork::ShowBanner() {
    EnsureHost();
    // The wish is noted before the early return, so a call made without an engine is honoured
    // later by Tick.
    m_bannerWanted = true;
    if (m_banner || !Runtime::HasCurrent())
        return;
    Canvas* canvas = PersistentCanvas(kBannerName, kBannerSortingOrder);
    // Only a picture: the strip never takes a touch from the game.
    canvas->BlocksRaycasts(false);
    GameObject& root = canvas->GetGameObject();
    // Spans the bottom edge: height 140 centred at y 70 covers 0 to 140, given a centred pivot.
    Image* strip = Box(root, "Strip", {0, 0}, {1, 0}, {0, kBannerHeight / 2}, {0, kBannerHeight},
                       {0.95f, 0.95f, 0.97f, 1});
    strip->RaycastTarget(false);
    Caption(strip->GetGameObject(), "Label", "Advert", 48, {0, 0}, {900, kBannerHeight})
        ->Color({0.3f, 0.3f, 0.35f, 1});
    m_banner = &root;
}

void LocalAdNetwork::HideBanner() {
    // Tick would build the banner again on its next run if the wish stayed set.
    m_bannerWanted = false;
    if (GameObject* banner = m_banner.Get())
        GameObject::Destroy(banner);
    m_banner = nullptr;
}

bool LocalAdNetwork::BannerShown() const {
    // Reports the wish, not the object, so it is true even while no engine is there to draw the
    // banner.
    return m_bannerWanted;
}

bool LocalAdNetwork::IsCrossPromoReady(std::string_view /*position*/) const {
    return false;
}

void LocalAdNetwork::ShowCrossPromo(RectTransform* /*container*/, std::string_view position) {
    Log::Info("Advert: no cross promotion offline (asked at '{}')", position);
}

void LocalAdNetwork::HideCrossPromo() {}

} // namespace engine
