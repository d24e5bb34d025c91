#pragma once

namespace app {

class DriveSession;
class GameHost;

// The "ads" command: scripts the local advert network (readiness, outcome of the next adverts)
// and answers what it is showing.
void AddAdCommands(DriveSession& session, GameHost& host);

} // namespace app
