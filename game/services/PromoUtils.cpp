/*
 * Builds the link that opens a promoted game, passing a web link through and wrapping a store id
 * in a details page address.
 */
#include "game/services/PromoUtils.h"

#include "game/services/AppInfo.h"

namespace game {

// Works byte by byte, so a UTF-8 letter becomes several escapes; '=' (0x3D) gives "%3D".
std::string PromoUtils::UrlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, since a negative char would index before the start of hex.
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        }
    }
    return out;
}

std::string PromoUtils::GetStoreUrl(const PromoFile& promo) {
    if (promo.storeId.find("https") != std::string::npos)
        return promo.storeId + "?efr=1";
    // Encoded as a whole, so its own '&' and '=' stay inside the single referrer parameter.
    const std::string referrer = std::string("utm_source=crosspromo") + "&utm_medium=" + kAppIdentifier +
                                 "&utm_content=image" + "&utm_campaign=" + kProductName;
    return std::string(kStoreDetailsUrl) + "?id=" + promo.storeId + "&referrer=" + UrlEncode(referrer);
}

} // namespace game
