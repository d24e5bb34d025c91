/*
 * Lets a drive client script the local advert network through one command. The request is parsed
 * into optionals first and applied afterwards, and the answer describes the adverts as they then
 * stand. A network of another kind is refused with an error.
 */
#include "app/DriveAds.h"

#include "app/DriveSession.h"
#include "app/DriveState.h"
#include "engine/platform/LocalAdNetwork.h"
#include "game/store/PlyxADManager.h"

#include <optional>
#include <string>

namespace app {

namespace {

using Json = DriveSession::Json;

// An absent field gives nullopt, which leaves that setting alone; a value that is not a boolean is
// an error, not false.
std::optional<bool> Flag(const Json& request, const char* field) {
    if (!request.contains(field))
        return std::nullopt;
    if (!request[field].is_boolean())
        throw DriveError(std::string("'") + field + "' must be true or false");
    return request[field].get<bool>();
}

Json Ads(const Json& request) {
    game::PlyxADManager& ads = game::PlyxADManager::Instance();
    auto* local = dynamic_cast<engine::LocalAdNetwork*>(&ads.Network());
    if (!local)
        throw DriveError("the advert network in use cannot be scripted");

    // Check every field before changing anything, so a bad request changes nothing.
    const std::optional<bool> rewardReady = Flag(request, "rewardReady");
    const std::optional<bool> interReady = Flag(request, "interReady");
    // Two layers: the outer one is empty when the field is absent, the inner one when it is
    // "none". Assigning nullopt for "none" would clear the outer layer, and the request would be
    // ignored.
    std::optional<std::optional<engine::AdOutcome>> outcome;
    if (request.contains("outcome")) {
        const Json& value = request["outcome"];
        if (value == "watched")
            outcome = engine::AdOutcome::Watched;
        else if (value == "closed")
            outcome = engine::AdOutcome::Closed;
        else if (value == "none")
            outcome = std::optional<engine::AdOutcome>{};
        else
            throw DriveError("'outcome' must be \"watched\", \"closed\" or \"none\" (the advert screen)");
    }

    if (outcome)
        local->ScriptedOutcome(*outcome);
    if (interReady)
        local->InterReady(*interReady);
    // Last: becoming ready raises the reward-ready event, whose listeners may show an advert at once.
    if (rewardReady)
        local->RewardReady(*rewardReady);

    return DescribeAds();
}

} // namespace

void AddAdCommands(DriveSession& session, GameHost& /*host*/) {
    session.AddCommand("ads", [](const Json& request) { return Ads(request); });
}

} // namespace app
