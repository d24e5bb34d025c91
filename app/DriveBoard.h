#pragma once

namespace app {

class DriveSession;
class GameHost;

// The board's commands: "drag" and "flick" move an item with the same pointer events a finger
// makes, frame by frame.
void AddBoardCommands(DriveSession& session, GameHost& host);

} // namespace app
