#pragma once

#include <nlohmann/json.hpp>

namespace app {

class DriveSession;
class GameHost;

// The "iap" command: scripts the local store (how purchases and restores end, the signed-in
// account, a purchase made outside the game) and answers what the store holds.
void AddPurchaseCommands(DriveSession& session, GameHost& host);
// The "iap" state member.
nlohmann::ordered_json DescribePurchases();
// The "alert" state member: the platform alert on screen, or null.
nlohmann::ordered_json DescribeAlert();

} // namespace app
