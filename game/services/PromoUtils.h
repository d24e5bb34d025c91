#pragma once

#include "game/services/PromoFile.h"

#include <string>

namespace game {

class PromoUtils {
  public:
    // A web link gets "?efr=1"; a store id becomes the store's details page with this game as
    // the referrer.
    static std::string GetStoreUrl(const PromoFile& promo);
    static std::string UrlEncode(const std::string& text);
};

} // namespace game
