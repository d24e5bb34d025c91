#pragma once

#include "engine/core/Component.h"
#include "game/services/PromoFile.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game {

// The promotion list of one run: read from "Json/promo/GooglePlayPromo" when made, without this
// game itself, and a weighted pick from it.
class CrossPromoService final : public engine::Component {
  public:
    static constexpr const char* kListPath = "Json/promo/GooglePlayPromo";

    std::vector<PromoFile> Promos;
    float TotalWeight = 0;
    std::function<void(const PromoFile&)> OnReady;
    std::function<void(const std::string&)> OnError;

    // Made on first use, on an object named "CrossPromoService" that survives scene changes.
    static CrossPromoService& Instance();

    void Awake() override;
    // Picks a promotion and hands it to OnReady (OnError when there is none).
    void LoadNext();
    // The packaged video of a promotion.
    static std::string GetVideo(const PromoFile& promo) { return "Video/" + promo.videoUrl; }

    // The list without the first entry for ownPackage.
    static std::vector<PromoFile> WithoutOwn(std::vector<PromoFile> promos, const std::string& ownPackage);
    // Weighted when the weights add up to more than 0, otherwise uniform; none from an empty list.
    static std::optional<size_t> Pick(const std::vector<PromoFile>& promos, float totalWeight);
    static float SumOfWeights(const std::vector<PromoFile>& promos);

  private:
    std::string m_loadError;
};

} // namespace game
