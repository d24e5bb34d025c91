#include "app/AutoplayBot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>

namespace app {

namespace {

using Json = AutoplayBot::Json;

// Seconds the bot waits after each move for the board to settle and the hole to take the item.
constexpr double kDragSeconds = 0.3;
constexpr double kSettleSeconds = 0.2;
// A level without a timer is given this much game time before the bot calls itself stuck.
constexpr double kUntimedLimit = 300;
// How much faster than the game's own time the level clock may seem to run between two looks
// (rounding) before it is taken to be turning into stars.
constexpr double kClockSlack = 0.25;
// Moves tried per look at the board: a refused one costs no game time, so nearly all are tried.
constexpr int kTriesPerRound = 400;
// Rounds without any possible move before a prop is pressed.
constexpr int kStuckRounds = 3;
// An item lifted away this often is tried last.
constexpr int kLiftsBeforeLast = 2;
// Covering items lifted away without any card counting down before the bot reaches for a prop.
constexpr int kLiftsBeforeProp = 25;
// Longer than any flight into the hole takes, from the zone's mark to the card.
constexpr double kArrivalSeconds = 2;

bool PopupOpen(const Json& state, const std::string& popup) {
    for (const auto& open : state["popups"])
        if (open == popup)
            return true;
    return false;
}

std::string LastSegment(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

double Number(const Json& value, double fallback = 0) {
    return value.is_number() ? value.get<double>() : fallback;
}

bool Reachable(const Json& item) {
    return !item.contains("reachable") || item["reachable"] == true;
}

float HorizontalDistance(const Json& a, const Json& b) {
    const double dx = Number(a["position"][0]) - Number(b["position"][0]);
    const double dz = Number(a["position"][2]) - Number(b["position"][2]);
    return static_cast<float>(std::sqrt(dx * dx + dz * dz));
}

// What the open cards still want, less what is already on its way to the hole. An item the
// match zone has held for longer than a flight takes is lying on the doors: it counts as on the
// board again.
std::map<std::string, int> Needs(const Json& level, const std::function<bool(const Json&)>& onItsWay) {
    std::map<std::string, int> need;
    for (const auto& goal : level["goals"])
        if (goal["open"] == true && goal["amount"].get<int>() > 0)
            need[goal["id"].get<std::string>()] += goal["amount"].get<int>();
    for (const auto& item : level["items"])
        if (onItsWay(item) && need.count(item["id"].get<std::string>()))
            --need[item["id"].get<std::string>()];
    for (auto it = need.begin(); it != need.end();)
        it = it->second > 0 ? std::next(it) : need.erase(it);
    return need;
}

bool GoalsDone(const Json& level) {
    for (const auto& goal : level["goals"])
        if (goal["amount"].get<int>() > 0)
            return false;
    return true;
}

} // namespace

Json AutoplayBot::Send(const Json& request) {
    Json answer = m_session.Answer(request.dump());
    // HH_AUTOPLAY_TRACE=1 shows the conversation on standard error, for a level that goes wrong.
    static const bool trace = std::getenv("HH_AUTOPLAY_TRACE") != nullptr;
    if (trace)
        std::cerr << "> " << request.dump() << "\n< " << answer.dump() << '\n';
    return answer;
}

bool AutoplayBot::Until(const char* what, const std::string& name, double timeout) {
    return Ok({{"cmd", "until"}, {what, name}, {"timeout", timeout}});
}

bool AutoplayBot::TapIn(const std::string& prefix, std::initializer_list<const char*> names) {
    const Json buttons = Send({{"cmd", "buttons"}})["buttons"];
    for (const char* name : names)
        for (const auto& button : buttons) {
            const std::string path = button["path"].get<std::string>();
            if (button["reachable"] == true && path.rfind(prefix, 0) == 0 && LastSegment(path) == name)
                return Ok({{"cmd", "tap"}, {"path", path}});
        }
    return false;
}

bool AutoplayBot::ReachHome() {
    if (!Until("scene", "Home", 30))
        return false;
    Advance(0.5);
    // Popups that greet the player at home: take what they give, close the rest.
    for (int round = 0; round < 30; ++round) {
        const Json state = State();
        if (state["scene"] != "Home")
            return false;
        const Json& popups = state["popups"];
        if (popups.empty())
            return true;
        const std::string top = popups.back().get<std::string>();
        // The rating prompt and cross promotion are the platform's own screens, above the popups.
        if (top == "REVIEW_PROMPT" || top == "CROSS_PROMO") {
            if (!TapIn(top == "REVIEW_PROMPT" ? "ReviewCanvas/" : "PromoCanvas/", {"No", "Close"}))
                Advance(1);
            continue;
        }
        if (!TapIn("PopupCanvas/" + top + "/", {"Claim", "Open", "Collect", "OK", "Close"}))
            Advance(1); // an advert or an animation runs its course
        else
            Advance(top == "LUCKY_REWARD" ? 4 : 0.5);
    }
    return false;
}

// Lives come back with time: the bot waits as a player would, moving only the wall clock.
bool AutoplayBot::WaitForLives() {
    for (int wait = 0; wait < 36; ++wait) {
        const Json state = State();
        if (state["lives"].get<int>() > 0 || state["unlimitedLives"] == true)
            return true;
        Send({{"cmd", "clock"}, {"shiftSeconds", 600}});
        Advance(1);
    }
    return false;
}

bool AutoplayBot::EnterLevel(LevelAttempt& attempt) {
    if (!ReachHome()) {
        attempt.outcome = "home screen did not come";
        return false;
    }
    Json state = State();
    if (state.contains("levelFault")) {
        attempt.outcome = "cannot start: " + state["levelFault"].get<std::string>();
        return false;
    }
    if (state["allLevelsDone"] == true) {
        attempt.outcome = "no level file";
        return false;
    }
    if (!WaitForLives() || !ReachHome()) {
        attempt.outcome = "no lives";
        return false;
    }
    if (!TapIn("Canvas/", {"PlayButton"})) {
        attempt.outcome = "play button did not open the level";
        return false;
    }
    Advance(0.5);
    // From level 5 the play button opens the booster choice; the bot plays without boosters.
    if (PopupOpen(State(), "BOOSTERS_SELECT"))
        TapIn("PopupCanvas/BOOSTERS_SELECT/", {"Play"});
    if (!Until("scene", "Main", 10)) {
        attempt.outcome = "play button did not open the level";
        return false;
    }
    Advance(1.5); // the board drops in
    return true;
}

std::vector<LevelAttempt> AutoplayBot::PlayStage(int attempts) {
    std::vector<LevelAttempt> played;
    const int stage = State()["stage"].get<int>();
    bool inLevel = false;
    for (int number = 1; number <= attempts; ++number) {
        LevelAttempt attempt;
        attempt.stage = stage;
        attempt.attempt = number;
        if (!inLevel && !EnterLevel(attempt)) {
            Finish(attempt);
            played.push_back(attempt);
            break;
        }
        PlayAttempt(attempt);
        inLevel = false;
        if (attempt.Cleared()) {
            TapIn("PopupCanvas/MULTI_REWARD/", {"Claim"});
            ReachHome();
        } else if (attempt.outcome == "timed out") {
            GiveUpTimeOut();
            // Retry from the failed popup when another attempt follows: the level restarts in place.
            if (number < attempts && Retry()) {
                Advance(1.5);
                const Json state = State();
                inLevel = state["scene"] == "Main" && state["popups"].empty() && state.contains("level");
                if (!inLevel)
                    TapIn("PopupCanvas/LEVEL_FAILED/", {"Close", "Home"});
            }
        }
        Finish(attempt);
        played.push_back(attempt);
        if (attempt.Cleared() || attempt.outcome == "stuck")
            break;
    }
    return played;
}

void AutoplayBot::Finish(LevelAttempt& attempt) {
    const Json state = State();
    attempt.stageAfter = state["stage"].get<int>();
    attempt.coins = state["coins"].get<int>();
    attempt.lives = state["lives"].get<int>();
    attempt.stars = state["starQuantity"].get<int>();
}

void AutoplayBot::Watch(const Json& state) {
    m_now = Number(state["time"]);
    const Json& level = state["level"];
    int left = 0;
    for (const auto& goal : level["goals"])
        left += goal["amount"].get<int>();
    if (m_leftBefore >= 0 && left < m_leftBefore) {
        ++m_countedDown;
        m_liftsSinceProgress = 0;
    }
    m_leftBefore = left;
    for (const auto& item : level["items"]) {
        const uint64_t uid = item["uid"].get<uint64_t>();
        if (item["match"] == true)
            m_matchedSince.emplace(uid, m_now);
        else
            m_matchedSince.erase(uid);
    }
}

bool AutoplayBot::OnItsWay(const Json& item) const {
    if (item["match"] != true)
        return false;
    const auto since = m_matchedSince.find(item["uid"].get<uint64_t>());
    return since == m_matchedSince.end() || m_now - since->second <= kArrivalSeconds;
}

// Why the time ran out, from the last look at the board.
std::string AutoplayBot::Diagnose(const Json& level, const LevelAttempt& attempt) const {
    if (attempt.moves >= 10 && m_countedDown == 0)
        return "the hole took none of the " + std::to_string(attempt.moves) + " items dragged into it";
    std::string why;
    auto add = [&why](const std::string& text) { why += (why.empty() ? "" : "; ") + text; };
    for (const auto& item : level["items"]) {
        if (item["match"] != true)
            continue;
        const auto since = m_matchedSince.find(item["uid"].get<uint64_t>());
        if (since != m_matchedSince.end() && m_now - since->second > 2 * kArrivalSeconds)
            add(fmt::format("a {} handed to the match zone never arrived (stuck at x {:.1f} z {:.1f})",
                            item["id"].get<std::string>(), Number(item["position"][0]),
                            Number(item["position"][2])));
    }
    const std::map<std::string, int> need = Needs(level, [this](const Json& item) { return OnItsWay(item); });
    for (const auto& [id, count] : need) {
        int onBoard = 0, refused = 0;
        std::string where;
        for (const auto& item : level["items"])
            if (!OnItsWay(item) && item["id"] == id) {
                ++onBoard;
                if (m_refused.count(item["uid"].get<uint64_t>()) > 0) {
                    ++refused;
                    where += fmt::format(" x {:.1f} z {:.1f},", Number(item["position"][0]),
                                         Number(item["position"][2]));
                }
            }
        if (onBoard < count)
            add(std::to_string(count - onBoard) + " " + id + " wanted but not on the board");
        else if (refused > 0)
            add(fmt::format("{} {} out of a finger's reach: covered or under the interface (at{})", refused,
                            id, where.substr(0, where.size() - 1)));
    }
    return why.empty() ? "too slow" : why;
}

void AutoplayBot::PlayAttempt(LevelAttempt& attempt) {
    m_lifted.clear();
    m_matchedSince.clear();
    m_refused.clear();
    m_countedDown = 0;
    m_liftsSinceProgress = 0;
    m_leftBefore = -1;
    Json state = State();
    const Json& timer = state["level"]["timer"];
    const bool timed = timer["showing"] == true;
    attempt.timeLimit = timed ? Number(timer["left"]) : 0;
    const double started = Number(state["time"]);
    int idle = 0;
    // Once the goals are met the time left turns into stars, faster than the clock runs: the time
    // used is the one read before that. (The cards of one group all done is not yet the end: the
    // next group may follow.)
    bool draining = false;
    double lastLeft = attempt.timeLimit, lastLook = started;
    Json lastLevel = state["level"];
    for (;;) {
        state = State();
        if (!state.contains("level") || state["scene"] != "Main") {
            attempt.outcome = "left the level";
            return;
        }
        Watch(state);
        const double now = Number(state["time"]), elapsed = now - started;
        const double left = Number(state["level"]["timer"]["left"]);
        draining = draining || (timed && lastLeft - left > now - lastLook + kClockSlack);
        lastLeft = left, lastLook = now;
        if (!draining)
            attempt.timeUsed = timed ? attempt.timeLimit - left : elapsed;
        if (PopupOpen(state, "MULTI_REWARD")) {
            attempt.outcome = "cleared";
            return;
        }
        if (PopupOpen(state, "LEVEL_TIMEOUT") || PopupOpen(state, "LEVEL_FAILED")) {
            attempt.outcome = "timed out";
            attempt.timeUsed = attempt.timeLimit;
            attempt.why = Diagnose(lastLevel, attempt);
            return;
        }
        lastLevel = state["level"];
        if (!timed && elapsed > kUntimedLimit) {
            attempt.outcome = "stuck";
            attempt.why = Diagnose(lastLevel, attempt);
            return;
        }
        if (!state["popups"].empty()) {
            // Anything else over the board (a pause, an advert): close it or let it run out.
            const std::string top = state["popups"].back().get<std::string>();
            if (!TapIn("PopupCanvas/" + top + "/", {"Close", "OK"}))
                Advance(0.5);
            continue;
        }
        if (GoalsDone(state["level"])) {
            // The reward, or the next group's cards.
            Until("popup", "MULTI_REWARD", 1);
            continue;
        }
        if (Move(state, attempt)) {
            idle = 0;
            continue;
        }
        if (++idle >= kStuckRounds && UseProp(attempt)) {
            idle = 0;
            continue;
        }
        // Nothing to do: the board may still be settling, or the player waits for the clock.
        Advance(idle >= kStuckRounds ? 1.0 : 0.3);
    }
}

bool AutoplayBot::Move(const Json& state, LevelAttempt& attempt) {
    const Json& items = state["level"]["items"];
    const std::map<std::string, int> need =
        Needs(state["level"], [this](const Json& item) { return OnItsWay(item); });
    if (need.empty())
        return false; // the wanted items are all on their way; the cards turn next
    std::vector<const Json*> blocked;
    m_refused.clear();
    if (OpenChest(state["level"], need, attempt))
        return true;
    // Digging on and on without a card counting down: a player tries a prop.
    if (m_liftsSinceProgress >= kLiftsBeforeProp && UseProp(attempt)) {
        m_liftsSinceProgress = 0;
        return true;
    }
    if (DragWanted(items, need, attempt, blocked))
        return true;
    return LiftCover(items, need, blocked, attempt);
}

// A wanted item the board lacks is locked in a container: a mystery box opens in the hole, a small
// chest opens when its key is dropped on it.
bool AutoplayBot::OpenChest(const Json& level, const std::map<std::string, int>& need,
                            LevelAttempt& attempt) {
    std::map<std::string, int> onBoard;
    for (const auto& item : level["items"])
        if (!OnItsWay(item))
            ++onBoard[item["id"].get<std::string>()];
    bool missing = false;
    for (const auto& [id, count] : need)
        missing = missing || onBoard[id] < count;
    if (!missing)
        return false;
    auto drop = [&](const Json& item, const Json& to, double opening) {
        if (!Ok({{"cmd", "drag"}, {"uid", item["uid"]}, {"to", to}, {"seconds", kDragSeconds}}))
            return false;
        ++attempt.moves;
        Advance(opening);
        return true;
    };
    for (const auto& item : level["items"])
        if (item["type"] == "mysteryBox" && !OnItsWay(item) && Reachable(item) && drop(item, "hole", 2))
            return true;
    for (const auto& chest : level["containers"]) {
        if (chest["opened"] == true)
            continue;
        for (const auto& item : level["items"])
            if (item["type"] == "key" && !OnItsWay(item) && Reachable(item) &&
                drop(item, chest["position"], 2))
                return true;
    }
    return false;
}

// The highest wanted item a finger can take goes into the hole.
bool AutoplayBot::DragWanted(const Json& items, const std::map<std::string, int>& need, LevelAttempt& attempt,
                             std::vector<const Json*>& blocked) {
    std::vector<const Json*> wanted;
    for (const auto& item : items)
        if (!OnItsWay(item) && need.count(item["id"].get<std::string>()))
            wanted.push_back(&item);
    std::sort(wanted.begin(), wanted.end(), [](const Json* a, const Json* b) {
        return Number((*a)["position"][1]) > Number((*b)["position"][1]);
    });
    int tries = 0;
    for (const Json* item : wanted) {
        if (!Reachable(*item) || tries >= kTriesPerRound) {
            blocked.push_back(item);
            continue;
        }
        ++tries;
        // A refused drag changes nothing: the item is simply not within a finger's reach now.
        if (Ok({{"cmd", "drag"}, {"uid", (*item)["uid"]}, {"to", "hole"}, {"seconds", kDragSeconds}})) {
            m_matchedSince.erase((*item)["uid"].get<uint64_t>()); // dropped again: its flight starts now
            ++attempt.moves;
            Advance(kSettleSeconds);
            return true;
        }
        blocked.push_back(item);
    }
    for (const Json* item : blocked)
        m_refused.insert((*item)["uid"].get<uint64_t>());
    return false;
}

// No wanted item can be taken: lift away what lies over them, nearest first.
bool AutoplayBot::LiftCover(const Json& items, const std::map<std::string, int>& need,
                            const std::vector<const Json*>& blocked, LevelAttempt& attempt) {
    struct Candidate {
        const Json* item;
        bool overWanted;
        float distance;
        int lifted;
    };
    std::vector<Candidate> cover;
    for (const auto& item : items) {
        if (OnItsWay(item) || need.count(item["id"].get<std::string>()) || !Reachable(item))
            continue;
        Candidate candidate{&item, false, 1e9f, 0};
        for (const Json* under : blocked)
            if (Number(item["position"][1]) > Number((*under)["position"][1]) - 0.05) {
                candidate.overWanted = true;
                candidate.distance = std::min(candidate.distance, HorizontalDistance(item, *under));
            }
        if (!candidate.overWanted)
            candidate.distance = -static_cast<float>(Number(item["position"][1])); // highest first
        const auto lifted = m_lifted.find(item["uid"].get<uint64_t>());
        candidate.lifted = lifted == m_lifted.end() ? 0 : lifted->second;
        cover.push_back(candidate);
    }
    std::sort(cover.begin(), cover.end(), [](const Candidate& a, const Candidate& b) {
        const bool aLast = a.lifted >= kLiftsBeforeLast, bLast = b.lifted >= kLiftsBeforeLast;
        if (aLast != bLast)
            return bLast;
        if (a.overWanted != b.overWanted)
            return a.overWanted;
        return a.distance < b.distance;
    });
    int tries = 0;
    for (const Candidate& candidate : cover) {
        if (++tries > kTriesPerRound)
            break;
        const Json& item = *candidate.item;
        if (Ok({{"cmd", "drag"}, {"uid", item["uid"]}, {"to", "away"}, {"seconds", kDragSeconds}})) {
            ++m_lifted[item["uid"].get<uint64_t>()];
            ++attempt.pushedBack;
            ++m_liftsSinceProgress;
            Advance(kSettleSeconds);
            return true;
        }
    }
    return false;
}

// When stuck, a player reaches for a prop: shuffle first, then a hint, then the freeze. A prop
// with none left is bought with coins from the exchange when the coins are there.
bool AutoplayBot::UseProp(LevelAttempt& attempt) {
    struct Prop {
        const char* key;
        const char* button;
    };
    static constexpr Prop kProps[] = {{"shuffle", "Shuffle"}, {"hint", "Hint"}, {"freeze", "Freeze"}};
    const Json props = State()["props"];
    bool anyOnScreen = false;
    for (const Prop& prop : kProps) {
        const Json& face = props["faces"][prop.key];
        anyOnScreen = anyOnScreen || face.is_string();
        const bool usable = face == "Normal" || face == "Free";
        if (!usable && face != "Insufficient")
            continue;
        const std::string path = std::string("Canvas/PropsBar/") + prop.button;
        if (!Ok({{"cmd", "tap"}, {"path", path}}))
            continue;
        Advance(0.5);
        if (!usable && !BuyInExchange())
            continue;
        if (!usable && !Ok({{"cmd", "tap"}, {"path", path}}))
            continue;
        const Json after = State()["props"];
        if (after[prop.key] == props[prop.key] && after["faces"][prop.key] == face && usable)
            continue; // the tap did nothing a player could see
        ++attempt.propsUsed;
        Advance(1);
        return true;
    }
    m_sawNoProps = m_sawNoProps || !anyOnScreen;
    return false;
}

// The exchange popup is open: buy when the coins are there, else close it (and the shop it leads to).
bool AutoplayBot::BuyInExchange() {
    const Json state = State();
    if (!PopupOpen(state, "PROP_EXCHANGE"))
        return false;
    if (TapIn("PopupCanvas/PROP_EXCHANGE/", {"Exchange"})) {
        Advance(0.5);
        if (!PopupOpen(State(), "PROP_EXCHANGE") && State()["popups"].empty())
            return true;
    }
    for (int look = 0; look < 4 && !State()["popups"].empty(); ++look) {
        const std::string top = State()["popups"].back().get<std::string>();
        if (!TapIn("PopupCanvas/" + top + "/", {"Close"}))
            Advance(0.5);
    }
    return false;
}

// Time is up: decline the revive with the close button, which shows a moment after the popup
// (a second offer may follow).
void AutoplayBot::GiveUpTimeOut() {
    int closed = 0;
    for (int look = 0; look < 16 && closed < 2 && PopupOpen(State(), "LEVEL_TIMEOUT"); ++look) {
        closed += TapIn("PopupCanvas/LEVEL_TIMEOUT/", {"Close"});
        Advance(0.5);
    }
}

// The failed popup's retry, once it can be pressed.
bool AutoplayBot::Retry() {
    for (int look = 0; look < 8; ++look) {
        if (TapIn("PopupCanvas/LEVEL_FAILED/", {"Retry", "Replay", "TryAgain", "OK"}))
            return true;
        Advance(0.5);
    }
    return false;
}

} // namespace app
