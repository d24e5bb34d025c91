#include "game/services/GameAnalytics.h"

#include "engine/core/Time.h"
#include "game/data/PracticeMode.h"
#include "game/services/StatisticsController.h"

#include <charconv>
#include <cstdlib>

namespace game {

double GameAnalytics::s_startTime = 0;

namespace {

// A float attribute as the decimal it prints as ("12.3", not the digits of the nearest double).
double FloatValue(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

float SecondsSince(double start) {
    return static_cast<float>(engine::Time::RealtimeSinceStartup() - start);
}

void Send(const char* eventId, const AnalyticsAttributes& attributes) {
    StatisticsController::Instance().LogEventWithParam(eventId, attributes);
}

} // namespace

void GameAnalytics::GameStart(int stage) {
    if (PracticeMode::Active())
        return; // a practice run is not play to report
    s_startTime = engine::Time::RealtimeSinceStartup();
    AnalyticsAttributes attributes;
    attributes["stage"] = stage;
    Send("game_start", attributes);
}

void GameAnalytics::SetStartTime(float consume) {
    s_startTime = engine::Time::RealtimeSinceStartup() - consume;
}

void GameAnalytics::GameFinish(int stage, int star, float remain) {
    if (PracticeMode::Active())
        return; // a practice run is not play to report
    AnalyticsAttributes attributes;
    attributes["stage"] = stage;
    attributes["stars"] = star;
    attributes["time"] = FloatValue(SecondsSince(s_startTime));
    attributes["remain"] = FloatValue(remain);
    Send("game_finish", attributes);
}

void GameAnalytics::GameMerge(int stage, int seqNo, float duration) {
    if (PracticeMode::Active())
        return; // a practice run is not play to report
    AnalyticsAttributes attributes;
    attributes["stage"] = stage;
    attributes["seq"] = seqNo;
    attributes["time"] = FloatValue(duration);
    Send("game_merge", attributes);
}

void GameAnalytics::GameOutOfBox(int stage, int star, int seqNo) {
    if (PracticeMode::Active())
        return; // a practice run is not play to report
    AnalyticsAttributes attributes;
    attributes["stage"] = stage;
    attributes["stars"] = star;
    attributes["seq"] = seqNo;
    attributes["time"] = FloatValue(SecondsSince(s_startTime));
    Send("game_outofbox", attributes);
}

void GameAnalytics::GameTimeOut(int stage, int star, int seqNo) {
    if (PracticeMode::Active())
        return; // a practice run is not play to report
    AnalyticsAttributes attributes;
    attributes["stage"] = stage;
    attributes["stars"] = star;
    attributes["seq"] = seqNo;
    attributes["time"] = FloatValue(SecondsSince(s_startTime));
    Send("game_timeout", attributes);
}

void GameAnalytics::PropsConsume(int stage, const std::string& name, int quatity) {
    if (PracticeMode::Active())
        return; // a practice run is not play to report
    AnalyticsAttributes attributes;
    attributes["stage"] = stage;
    attributes["name"] = name;
    attributes["quatity"] = quatity;
    attributes["op"] = "consume";
    Send("game_props", attributes);
}

void GameAnalytics::PropsObtain(int stage, const std::string& name, int quatity,
                                const std::string& position) {
    if (PracticeMode::Active())
        return; // a practice run is not play to report
    AnalyticsAttributes attributes;
    attributes["stage"] = stage;
    attributes["name"] = name;
    attributes["quatity"] = quatity;
    attributes["position"] = position;
    attributes["op"] = "obtain";
    Send("game_props", attributes);
}

void GameAnalytics::CoinObtain(int stage, const std::string& product, int quatity,
                               const std::string& origin) {
    if (PracticeMode::Active())
        return; // a practice run is not play to report
    AnalyticsAttributes attributes;
    attributes["product_type"] = product;
    attributes["coin_num"] = quatity;
    attributes["origin"] = origin;
    attributes["stage"] = stage;
    Send("obtain_coin", attributes);
}

void GameAnalytics::CoinConsume(int stage, const std::string& product, int quatity,
                                const std::string& origin) {
    if (PracticeMode::Active())
        return; // a practice run is not play to report
    AnalyticsAttributes attributes;
    attributes["product_type"] = product;
    attributes["coin_num"] = quatity;
    attributes["origin"] = origin;
    attributes["stage"] = stage;
    Send("consume_coin", attributes);
}

void GameAnalytics::StarObtain(int stage, int quatity) {
    if (PracticeMode::Active())
        return; // a practice run is not play to report
    AnalyticsAttributes attributes;
    attributes["stage"] = stage;
    attributes["quatity"] = quatity;
    Send("obtain_star", attributes);
}

void GameAnalytics::Purchase(int stage, const std::string& name, const std::string& price) {
    AnalyticsAttributes attributes;
    attributes["name"] = name;
    attributes["price"] = price;
    attributes["stage"] = stage;
    Send("purchase", attributes);
}

} // namespace game
