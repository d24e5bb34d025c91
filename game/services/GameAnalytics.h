#pragma once

#include <string>

namespace game {

// The game's analytics reports, each an event with its attributes in a fixed order, handed to
// StatisticsController. Stage numbers are 1-based. "Now" is real time since start-up.
class GameAnalytics {
  public:
    // Real time since start-up, in seconds, that the current level's play is counted from.
    static double StartTime() { return s_startTime; }

    static void GameStart(int stage);
    // Counts consume seconds as already played (a level resumed from its checkpoint).
    static void SetStartTime(float consume);
    static void GameFinish(int stage, int star, float remain);
    static void GameMerge(int stage, int seqNo, float duration);
    static void GameOutOfBox(int stage, int star, int seqNo);
    static void GameTimeOut(int stage, int star, int seqNo);
    static void PropsConsume(int stage, const std::string& name, int quatity);
    static void PropsObtain(int stage, const std::string& name, int quatity, const std::string& position);
    static void CoinObtain(int stage, const std::string& product, int quatity, const std::string& origin);
    static void CoinConsume(int stage, const std::string& product, int quatity, const std::string& origin);
    static void StarObtain(int stage, int quatity);
    static void Purchase(int stage, const std::string& name, const std::string& price);

  private:
    static double s_startTime;
};

} // namespace game
