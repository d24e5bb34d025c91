#pragma once

#include "app/DriveSession.h"

#include <map>
#include <optional>
#include <set>
#include <string>

namespace app {

// How one attempt at a level went.
struct LevelAttempt {
    int stage = 0;
    int attempt = 0;
    std::string outcome;  // "cleared", "timed out", "stuck", or why the level could not start
    std::string why;      // for a level not cleared: what stood in the way, as far as the state shows
    double timeUsed = 0;  // seconds of the level's clock (game seconds where no timer runs)
    double timeLimit = 0; // the level's time; 0 when it has no timer
    int moves = 0;        // drags the game took
    int pushedBack = 0;   // covering items lifted away
    int propsUsed = 0;
    // The state once the attempt is over (after the reward is claimed when cleared).
    int stageAfter = 0, coins = 0, lives = 0, stars = 0;
    bool Cleared() const { return outcome == "cleared"; }
};

// A player that looks at the drive state and acts only through the drive protocol's finger
// commands (tap, drag), so it can do exactly what the protocol lets a finger do.
class AutoplayBot {
  public:
    using Json = DriveSession::Json;

    explicit AutoplayBot(DriveSession& session) : m_session(session) {}

    // From wherever the game is, to the home screen with its popups dealt with; false when the
    // home screen does not come.
    bool ReachHome();
    // Plays the current stage from the home screen, up to `attempts` times. Ends at home after a
    // win; after the last failed attempt it leaves the game where it is.
    std::vector<LevelAttempt> PlayStage(int attempts);
    // True once a level screen had no prop buttons to press when the bot was stuck.
    bool SawNoProps() const { return m_sawNoProps; }
    Json State() { return Send({{"cmd", "state"}}); }

  private:
    Json Send(const Json& request);
    bool Ok(const Json& request) { return Send(request)["ok"] == true; }
    void Advance(double seconds) { Send({{"cmd", "advance"}, {"seconds", seconds}}); }
    bool Until(const char* what, const std::string& name, double timeout);
    // Taps the reachable button under the popup (or path prefix) whose name is one of `names`.
    bool TapIn(const std::string& prefix, std::initializer_list<const char*> names);
    bool WaitForLives();
    bool EnterLevel(LevelAttempt& attempt);
    void PlayAttempt(LevelAttempt& attempt);
    // One decision of the level loop; false when nothing could be done.
    bool Move(const Json& state, LevelAttempt& attempt);
    bool OpenChest(const Json& level, const std::map<std::string, int>& need, LevelAttempt& attempt);
    bool DragWanted(const Json& items, const std::map<std::string, int>& need, LevelAttempt& attempt,
                    std::vector<const Json*>& blocked);
    bool LiftCover(const Json& items, const std::map<std::string, int>& need,
                   const std::vector<const Json*>& blocked, LevelAttempt& attempt);
    bool UseProp(LevelAttempt& attempt);
    bool BuyInExchange();
    void GiveUpTimeOut();
    bool Retry();
    void Finish(LevelAttempt& attempt);
    // Follows the board between looks: items held by the match zone and goals counted down.
    void Watch(const Json& state);
    // In the match zone for no longer than a flight takes.
    bool OnItsWay(const Json& item) const;
    std::string Diagnose(const Json& level, const LevelAttempt& attempt) const;

    DriveSession& m_session;
    std::map<uint64_t, int> m_lifted;          // times each item was lifted away this attempt
    std::map<uint64_t, double> m_matchedSince; // game time each item was first seen in the match zone
    std::set<uint64_t> m_refused;              // wanted items a finger could not take at the last look
    int m_countedDown = 0;                     // looks at which the goals had fewer items left
    int m_leftBefore = -1;
    int m_liftsSinceProgress = 0; // covering items lifted away since a card last counted down
    double m_now = 0;
    bool m_sawNoProps = false;
};

} // namespace app
