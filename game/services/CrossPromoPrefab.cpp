/*
 * Fills the panel from one promotion: Show sets the name and stores the packaged clip's path, then
 * Play writes that path and the speed into the caption, as "Video/a.mp4 x1.5".
 */
#include "game/services/CrossPromoPrefab.h"

#include "engine/ui/Text.h"
#include "game/services/CrossPromoService.h"

#include <fmt/format.h>

namespace game {

void CrossPromoPrefab::Show(const PromoFile& promo) {
    if (engine::Text* name = Name.Get())
        name->Value(promo.gameName);
    m_video = CrossPromoService::GetVideo(promo);
    Play();
}

void CrossPromoPrefab::Play() {
    if (engine::Text* caption = videoCaption.Get())
        caption->Value(fmt::format("{} x{}", m_video, kPlaybackSpeed));
}

void CrossPromoPrefab::InstallClick() {
    if (OnClick)
        OnClick();
}

} // namespace game
