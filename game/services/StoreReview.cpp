#include "game/services/StoreReview.h"

#include "engine/core/Log.h"

namespace game {

StoreReview& StoreReview::Instance() {
    static StoreReview review;
    return review;
}

void StoreReview::RequestReview() {
    ++m_requests;
    engine::Log::Info("Store review: rating prompt requested");
}

} // namespace game
