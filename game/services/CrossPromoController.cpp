/*
 * Shows a panel for the promo last delivered by CrossPromoService. Initialize hooks up the
 * service's callbacks and has to come before Load, whose result arrives through OnReady; from then
 * on ShowCrossPromo has a promo to show, and until then it returns without doing anything.
 */
#include "game/services/CrossPromoController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "game/services/CrossPromoPrefab.h"
#include "game/services/CrossPromoService.h"
#include "game/services/PromoUtils.h"

namespace game {

void CrossPromoController::Initialize() {
    if (m_initialized)
        return;
    m_initialized = true;
    CrossPromoService& service = CrossPromoService::Instance();
    engine::Ref<CrossPromoController> self(this);
    service.OnReady = [self](const PromoFile& promo) {
        if (CrossPromoController* controller = self.Get()) {
            // Stored before the event is raised, so a listener of OnLoaded can call ShowCrossPromo
            // at once.
            controller->m_current = promo;
            controller->OnLoaded.Invoke();
        }
    };
    service.OnError = [self](const std::string& error) {
        engine::Log::Warn("Cross promotion: {}", error);
        if (CrossPromoController* controller = self.Get())
            controller->Hide();
    };
}

void CrossPromoController::Load() {
    CrossPromoService::Instance().LoadNext();
}

void CrossPromoController::ShowCrossPromo(engine::RectTransform* container) {
    if (!container || !m_current)
        return;
    const engine::TemplateFactory* factory = engine::Resources::Instance().FindTemplate(kTemplatePath);
    if (!factory) {
        engine::Log::Error("Cross promotion: no panel template at {}", kTemplatePath);
        return;
    }
    // Comes after the template check, so a missing template leaves a panel that is already up in
    // place. Replacing a panel raises OnClosed.
    Hide();
    engine::GameObject* panel = (*factory)(&container->GetTransform());
    auto& rect = engine::RectTransform::Of(*panel);
    // Anchors at opposite corners with a zero size delta make the panel fill the container.
    rect.Anchors({0, 0}, {1, 1});
    rect.SizeDelta({0, 0});
    rect.AnchoredPosition({0, 0});
    panel->GetTransform().LocalScale({1, 1, 1});
    panel->SetActive(true);
    m_panel = panel;
    auto* prefab = panel->GetComponent<CrossPromoPrefab>();
    if (!prefab)
        return;
    prefab->Show(*m_current);
    engine::Ref<CrossPromoController> self(this);
    // Built now and copied into the handler, so a click opens the page of the promo on show even
    // if a later load has replaced m_current.
    const std::string link = PromoUtils::GetStoreUrl(*m_current);
    prefab->OnClick = [self, link] {
        engine::UrlOpener::Open(link);
        if (CrossPromoController* controller = self.Get())
            controller->OnClick.Invoke();
    };
}

void CrossPromoController::Hide() {
    if (engine::GameObject* panel = m_panel.Get()) {
        engine::GameObject::Destroy(panel);
        OnClosed.Invoke();
    }
    m_panel = nullptr;
}

} // namespace game
