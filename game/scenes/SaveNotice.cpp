/*
 * Creates an overlay that survives scene changes and, each frame, lets the settings store retry
 * its pending writes. The first error found shows the panel for six seconds. m_shownAt is both
 * clock and latch: below zero nothing was shown yet, and since it is never reset a later error
 * stays silent.
 */
#include "game/scenes/SaveNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/SceneKit.h"

namespace game {

SaveNotice* SaveNotice::Create(engine::SettingsStore& store) {
    engine::Canvas* canvas = kit::RootCanvas("SaveNotice", 1000); // above every popup
    engine::GameObject& root = canvas->GetGameObject();
    engine::GameObject::DontDestroyOnLoad(&root);
    auto* notice = root.AddComponent<SaveNotice>();
    notice->store = &store;
    engine::Image* panel = kit::Panel(root, "Panel", {0.5f, 0}, {0, 300}, {1000, 170}, {0, 0, 0, 0.75f});
    notice->text = kit::Label(panel->GetGameObject(), "Text", "", 44, kit::palette::White, {960, 160});
    notice->text->Wrap(true);
    notice->panel = &panel->GetGameObject();
    notice->panel->SetActive(false);
    return notice;
}

void SaveNotice::Update() {
    if (store == nullptr || text == nullptr || panel == nullptr)
        return;
    // Runs on after the notice is gone, so saving can still recover.
    store->RetryPending();
    const double now = engine::Time::RealtimeSinceStartup();
    if (!Shown()) {
        if (store->LastError().empty())
            return;
        // The store's own wording ends with the reason; what failed before it is for the log.
        const std::string& error = store->LastError();
        // Keeps what follows the last ": ", so "flush: rename: disk full" gives "disk full".
        // Without a ": " the whole text is shown.
        const std::size_t colon = error.rfind(": ");
        text->Value("Progress cannot be saved: " +
                    (colon == std::string::npos ? error : error.substr(colon + 2)));
        panel->SetActive(true);
        engine::Log::ErrorText(text->Value());
        m_shownAt = now;
    } else if (panel->ActiveSelf() && now - m_shownAt > kShownSeconds) {
        panel->SetActive(false);
    }
}

} // namespace game
