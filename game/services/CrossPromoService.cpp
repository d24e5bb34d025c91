/*
 * Reads the promotion list in Awake, drops this game's own entry and keeps the sum of the weights
 * beside it. LoadNext then makes a random pick and answers through OnReady or OnError before it
 * returns; picks are independent, so the same promotion can come twice in a row. A list that
 * cannot be loaded leaves Promos empty and its reason in m_loadError. TotalWeight has to match
 * Promos, so code that changes the list must sum the weights again.
 */
#include "game/services/CrossPromoService.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "game/services/AppInfo.h"

namespace game {

namespace {
engine::Ref<CrossPromoService> s_instance;
}

CrossPromoService& CrossPromoService::Instance() {
    if (CrossPromoService* service = s_instance.Get())
        return *service;
    engine::GameObject* object = engine::GameObject::Create("CrossPromoService");
    engine::GameObject::DontDestroyOnLoad(object);
    CrossPromoService* service = object->AddComponent<CrossPromoService>();
    s_instance = service;
    return *service;
}

void CrossPromoService::Awake() {
    const std::optional<std::string> text = engine::Resources::Instance().LoadText(kListPath);
    if (!text) {
        m_loadError = std::string("no promotion list at ") + kListPath;
        engine::Log::Error("Cross promotion: {}", m_loadError);
        return;
    }
    try {
        // Parsing and converting both throw types derived from json::exception, so one handler
        // covers broken JSON and entries of the wrong shape.
        Promos = WithoutOwn(nlohmann::json::parse(*text).get<std::vector<PromoFile>>(), kAppIdentifier);
    } catch (const nlohmann::json::exception& error) {
        m_loadError = std::string("the promotion list cannot be read: ") + error.what();
        engine::Log::Error("Cross promotion: {}", m_loadError);
        Promos.clear();
    }
    TotalWeight = SumOfWeights(Promos);
}

void CrossPromoService::LoadNext() {
    const std::optional<size_t> index = Pick(Promos, TotalWeight);
    if (!index) {
        // The reason kept from Awake goes out on each call; the general text is for a list that
        // loaded but has no entries left.
        if (OnError)
            OnError(m_loadError.empty() ? "no promotion to show" : m_loadError);
        return;
    }
    if (OnReady)
        OnReady(Promos[*index]);
}

std::vector<PromoFile> CrossPromoService::WithoutOwn(std::vector<PromoFile> promos,
                                                     const std::string& ownPackage) {
    for (auto promo = promos.begin(); promo != promos.end(); ++promo) {
        if (promo->package == ownPackage) {
            promos.erase(promo);
            // Erasing invalidates the iterator, so the loop must end here.
            break;
        }
    }
    return promos;
}

float CrossPromoService::SumOfWeights(const std::vector<PromoFile>& promos) {
    float total = 0;
    for (const PromoFile& promo : promos)
        total += promo.weight;
    return total;
}

std::optional<size_t> CrossPromoService::Pick(const std::vector<PromoFile>& promos, float totalWeight) {
    if (promos.empty())
        return std::nullopt;
    if (totalWeight > 0) {
        // Each entry owns a stretch of the range as long as its weight. With weights 1 and 3 the
        // total is 4: x = 0.5 gives index 0, and x = 2.5 passes the running sum 1 and stops at 4,
        // index 1.
        const float x = engine::Random::Range(0.0f, totalWeight);
        float running = 0;
        for (size_t i = 0; i < promos.size(); ++i) {
            running += promos[i].weight;
            if (x <= running)
                return i;
        }
        // Rounding at the very top end: the last entry that can be picked at all.
        for (size_t i = promos.size(); i-- > 0;)
            if (promos[i].weight > 0)
                return i;
    }
    return static_cast<size_t>(engine::Random::Range(0, static_cast<int>(promos.size())));
}

} // namespace game
