/*
 * Drives the game from a text stream: one request line in, one flushed answer line out, then the
 * next. The constructor fills a table of handlers by command name; Answer parses a line, calls its
 * handler and turns exceptions into error answers, so a failed request does not end the session.
 * The loop itself does not advance the game, so time moves when a handler steps the runtime.
 * "quit" and "kill" just set flags, which Run acts on after their answer is written.
 */
#include "app/DriveSession.h"

#include "app/DriveAds.h"
#include "app/DriveBoard.h"
#include "app/DrivePurchases.h"
#include "app/DriveState.h"

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/input/PointerHandler.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/Scenes.h"
#include "game/services/PopupMananger.h"
#include "game/services/StatisticsController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace app {

namespace {
// The error text in Seconds spells this limit out as 3600, so the two must change together.
constexpr double kMaxAdvanceSeconds = 3600;

// An absent field returns the fallback without a range check. In the check, isfinite is needed for
// NaN, which would pass both comparisons because each of them is false for it.
double Seconds(const DriveSession::Json& request, const char* field, double fallback) {
    if (!request.contains(field))
        return fallback;
    const auto& value = request[field];
    if (!value.is_number())
        throw DriveError(std::string("'") + field + "' must be a number of seconds");
    const double seconds = value.get<double>();
    if (!std::isfinite(seconds) || seconds < 0 || seconds > kMaxAdvanceSeconds)
        throw DriveError(std::string("'") + field + "' must be between 0 and 3600 seconds");
    return seconds;
}

// A write that did not reach the disk is an error answer, never "ok".
void FlushOrFail(engine::SettingsStore& store) {
    if (!store.Flush())
        throw DriveError("the settings were not saved: " + store.LastError());
}

// A description without "popups" counts as no popup open.
bool PopupOpen(const DriveSession::Json& state, const std::string& popup) {
    if (!state.contains("popups"))
        return false;
    for (const auto& open : state["popups"])
        if (open.is_string() && open.get<std::string>() == popup)
            return true;
    return false;
}

// A digest of what makes one game differ from another: the stored counters, the board items'
// ids and positions to the millimetre and the timer to the millisecond (FNV-1a, 64 bits).
std::string StateHash(const DriveSession::Json& state) {
    // The FNV-1a start value. The multiplications below overflow on purpose: unsigned arithmetic
    // wraps modulo 2^64, which is part of the algorithm.
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](const std::string& text) {
        for (const unsigned char c : text)
            hash = (hash ^ c) * 1099511628211ull;
        // Closes each text with a byte that valid UTF-8 does not contain, so that "ab" then "c"
        // hashes differently from "a" then "bc".
        hash = (hash ^ 0xff) * 1099511628211ull;
    };
    // Rounding hides tiny float differences: at scale 1000, both 1.2344 and 1.23441 give "1234". A
    // value that is not a number gives "-".
    auto rounded = [](const DriveSession::Json& value, double scale) {
        return value.is_number() ? std::to_string(std::llround(value.get<double>() * scale))
                                 : std::string("-");
    };
    // A missing key is mixed in as "-", which keeps it apart from a stored 0. Changing these keys
    // or their order changes the hash of every state, so hashes kept from earlier runs would no
    // longer match.
    for (const char* key : {"stage", "coins", "lives", "chestStar", "chestLevel", "starQuantity", "ufoStep"})
        mix(state.contains(key) ? state[key].dump() : "-");
    mix(state.contains("props") ? state["props"].dump() : "-");
    if (state.contains("level")) {
        const auto& level = state["level"];
        for (const auto& item : level["items"]) {
            mix(item["id"].get<std::string>());
            for (const auto& axis : item["position"])
                mix(rounded(axis, 1000));
        }
        if (level.contains("timer"))
            mix(rounded(level["timer"]["left"], 1000));
    }
    // Room for 16 hex digits and the closing NUL; %016llx pads with zeros, so the text has the
    // same length for every hash.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
} // namespace

// The handlers capture this, so the session must stay at one address while they are in use. The
// alternatives registered here let Parse reject, for example, an "until" that names both "scene"
// and "popup" before any handler runs.
DriveSession::DriveSession(GameHost& host) : m_host(host) {
    m_handlers["advance"] = [this](const Json& r) { return Advance(r); };
    m_handlers["until"] = [this](const Json& r) { return Until(r); };
    m_handlers["state"] = [this](const Json& r) { return State(r); };
    m_handlers["settings"] = [this](const Json& r) { return Settings(r); };
    m_handlers["clock"] = [this](const Json& r) { return Clock(r); };
    m_handlers["buttons"] = [this](const Json& r) { return Buttons(r); };
    m_handlers["tap"] = [this](const Json& r) { return Tap(r); };
    m_handlers["app"] = [this](const Json& r) { return App(r); };
    AddAlternatives("until", {"scene", "popup"});
    AddAlternatives("settings", {"get", "all", "set", "delete"});
    AddAlternatives("clock", {"shiftSeconds", "setTicks"});
    AddBoardCommands(*this, host);
    AddAdCommands(*this, host);
    AddPurchaseCommands(*this, host);
    // Sets a flag instead of quitting on the spot, so Run can still write the answer to this
    // request before it leaves its loop.
    m_handlers["quit"] = [this](const Json&) {
        m_finished = true;
        return Json::object();
    };
    // Needs both flags: m_finished ends the loop, and m_kill is looked at after that.
    m_handlers["kill"] = [this](const Json&) {
        m_finished = true;
        m_kill = true;
        return Json::object();
    };
}

namespace {
// A request is a short line; a longer one is answered with an error, never held in memory whole.
constexpr std::size_t kMaxLineBytes = 1 << 20;

// The next line without its newline; false at the end of input. A line over the limit is
// skipped to its end and reported through tooLong.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    // Reading from the buffer bypasses the stream's own bookkeeping, which is why eofbit is set by
    // hand below.
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // A last line without a newline still counts: its bytes have set any, so it is
            // returned now and the next call reports the end. Input that ends right after a
            // newline gives no extra empty line.
            return any;
        }
        any = true;
        if (c == '\n')
            return true;
        // A line of exactly 1,048,576 bytes is accepted; one more byte sets tooLong. Reading goes
        // on to the newline even then, or the rest of the long line would be taken for the next
        // request.
        if (line.size() < kMaxLineBytes)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
}
} // namespace

int DriveSession::Run(std::istream& in, std::ostream& out) {
    std::string line;
    bool tooLong = false;
    while (!m_finished && ReadLine(in, line, tooLong)) {
        if (tooLong) {
            out << Serialise(DriveLine::Error("the line is longer than 1 MiB; nothing was done")) << '\n'
                << std::flush;
            continue;
        }
        // Blank lines get no answer, so a client that counts answers must not count them. The '\r'
        // covers the empty lines of CRLF input.
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        // Flushed each time because a client on a pipe may wait for this answer before it sends
        // its next request.
        out << Serialise(Answer(line)) << '\n' << std::flush;
    }
    // The end of the input also leads here, with m_kill unset, so closing the stream ends the game
    // through Quit.
    if (m_kill)
        m_host.Kill();
    m_host.Quit();
    return 0;
}

DriveSession::Json DriveSession::Answer(const std::string& line) {
    Json answer;
    try {
        auto parsed = m_line.Parse(line);
        if (const std::string* problem = std::get_if<std::string>(&parsed))
            throw DriveError(*problem);
        const Json request = std::move(std::get<Json>(parsed));
        const std::string cmd = request["cmd"].get<std::string>();
        auto handler = m_handlers.find(cmd);
        if (handler == m_handlers.end())
            throw DriveError("unknown command '" + cmd + "'");
        Json data = handler->second(request);
        // "ok" is set first and the JSON type keeps insertion order, so it leads the answer,
        // followed by the handler's members. An empty object from a handler gives just
        // {"ok":true}.
        answer["ok"] = true;
        for (auto& [key, value] : data.items())
            answer[key] = value;
    } catch (const Json::exception& error) {
        // Catches a field of the wrong type, such as a number where get<std::string>() expects a
        // text, so handlers may read fields without testing each type. It has to stand before the
        // std::exception handler, which would catch it too. Each handler here replaces the whole
        // answer, so no half-filled one gets out.
        answer = Json{{"ok", false}, {"error", std::string("bad request: ") + error.what()}};
    } catch (const DriveError& error) {
        answer = Json{{"ok", false}, {"error", error.what()}};
    } catch (const std::exception& error) {
        // A fault of the game while answering: reported, and the session goes on.
        engine::Log::Error("Drive request failed: {}", error.what());
        answer = Json{{"ok", false}, {"error", std::string("failed: ") + error.what()}};
    }
    return answer;
}

DriveSession::Json DriveSession::Advance(const Json& request) {
    // Without "seconds" the game moves by one frame at 60 per second.
    const double seconds = Seconds(request, "seconds", 1.0 / 60);
    m_host.Runtime().Advance(seconds);
    return Json{{"time", engine::Time::GameTime()}, {"frame", engine::Time::FrameCount()}};
}

DriveSession::Json DriveSession::Until(const Json& request) {
    const double timeout = Seconds(request, "timeout", 10);
    std::function<bool()> reached;
    if (request.contains("scene")) {
        const std::string scene = request["scene"].get<std::string>();
        reached = [this, scene] { return m_host.Runtime().ActiveScene().Name() == scene; };
    } else if (request.contains("popup")) {
        const std::string popup = request["popup"].get<std::string>();
        // Each check builds a fresh description of the game, so the popup is looked up under the
        // same name that the state command reports. The name is captured by value and does not
        // depend on the request.
        reached = [popup] {
            Json state;
            DescribeGame(state);
            return PopupOpen(state, popup);
        };
    } else {
        throw DriveError("'until' needs \"scene\" or \"popup\"");
    }
    const bool ok = m_host.Runtime().AdvanceUntil(reached, timeout);
    // Running out of time is an error answer, so a script can tell it from success by "ok" alone.
    // The time prints with six decimals, as in "10.000000 s".
    if (!ok)
        throw DriveError("timed out after " + std::to_string(timeout) + " s");
    return Json{{"time", engine::Time::GameTime()}};
}

DriveSession::Json DriveSession::State(const Json&) {
    Json state;
    state["scene"] = m_host.Runtime().ActiveScene().Name();
    state["frame"] = engine::Time::FrameCount();
    state["time"] = engine::Time::GameTime();
    state["ticks"] = engine::Time::LocalTicks();
    DescribeGame(state);
    state["opened"] = engine::UrlOpener::TakeOpened();
    // Must follow DescribeGame, which fills in the members that are hashed. Scene, frame, time and
    // ticks are not mixed in, so the same game state reached at another moment gives the same
    // hash.
    state["hash"] = StateHash(state);
    state["log"] = engine::Log::TakeRecent();
    state["analytics"] = game::StatisticsController::Instance().TakeRecent();
    return state;
}

namespace {
// Every active button, those of the top-most popup first (a finger meets them first), then the
// rest in scene order.
std::vector<engine::Button*> ActiveButtons(engine::Runtime& runtime) {
    std::vector<engine::Button*> buttons;
    for (engine::Scene* scene : runtime.LoadedScenes())
        for (engine::GameObject* root : scene->Roots())
            for (engine::Button* button : root->GetComponentsInChildren<engine::Button>())
                if (button->IsActiveAndEnabled())
                    buttons.push_back(button);
    game::PopupMananger* popups = game::PopupMananger::Current();
    if (!popups)
        return buttons;
    std::vector<engine::Button*> ordered;
    const std::vector<game::PopupWidget> open = popups->OpenPopups();
    // Walks from the last opened entry to the first. With buttons A, B in popup 1 and C in popup
    // 2, and the open list 1, 2, the result is C, B, A.
    for (auto widget = open.rbegin(); widget != open.rend(); ++widget) {
        const engine::GameObject* popup = popups->Find(*widget);
        for (engine::Button* button : buttons)
            if (button->GetGameObject().GetTransform().IsChildOf(&popup->GetTransform()))
                ordered.push_back(button);
    }
    // Adds what belongs to no open popup; the search keeps out buttons that were placed above.
    for (engine::Button* button : buttons)
        if (std::find(ordered.begin(), ordered.end(), button) == ordered.end())
            ordered.push_back(button);
    return ordered;
}

std::string LabelOf(const engine::Button& button) {
    const auto* text = button.GetGameObject().GetComponentInChildren<engine::Text>();
    return text ? text->Value() : std::string();
}

// The object that takes a press on hit: hit or its nearest parent with a pointer handler.
const engine::GameObject* HandlerOf(const engine::GameObject* hit) {
    // Climbs from the hit object to the root, so a hit on a plain label or image inside a button
    // resolves to the button. Returns null when nothing on the way handles pointers.
    for (const engine::GameObject* object = hit; object;
         object = object->GetTransform().Parent() ? &object->GetTransform().Parent()->GetGameObject()
                                                  : nullptr)
        for (const auto& component : object->Components())
            if (dynamic_cast<const engine::IPointerHandler*>(component.get()))
                return object;
    return nullptr;
}

// Where a finger presses the button, or why it cannot.
std::optional<glm::vec2> PressPoint(const engine::Button& button, std::string& why) {
    // Judges the centre alone, as that is where Tap presses: a button with a covered centre counts
    // as unreachable even if its edges show. The tests run from screen to list window to raycast,
    // and the first that fails sets why. On success why is left as it was.
    const engine::Rect rect = engine::RectTransform::Of(button.GetGameObject()).ScreenRect();
    const glm::vec2 centre = rect.Center();
    if (centre.x < 0 || centre.y < 0 || centre.x > engine::Screen::Width() ||
        centre.y > engine::Screen::Height()) {
        why = "off screen";
        return std::nullopt;
    }
    if (const std::optional<engine::Rect> clip = engine::RectMask::ClipOf(button.GetGameObject());
        clip && !clip->Contains(centre)) {
        why = "scrolled out of its list's window";
        return std::nullopt;
    }
    const std::vector<engine::UiRaycastResult> hits = engine::EventSystem::Current().RaycastAll(centre);
    // The first hit is taken as the object the finger meets. It may be a part of the button, so
    // its handler is compared and not the hit itself.
    if (hits.empty() || HandlerOf(hits.front().gameObject) != &button.GetGameObject()) {
        why = hits.empty() ? "not under the finger" : "covered by '" + hits.front().gameObject->Path() + "'";
        return std::nullopt;
    }
    return centre;
}
} // namespace

DriveSession::Json DriveSession::Buttons(const Json&) {
    Json list = Json::array();
    // Buttons that are not interactable are left out, while those that cannot be touched stay in
    // the list with "reachable" false. Tap uses the same PressPoint test, so the flag says whether
    // a tap would pass it at this moment.
    for (engine::Button* button : ActiveButtons(m_host.Runtime())) {
        if (!button->IsInteractable())
            continue;
        std::string why;
        const bool reachable = PressPoint(*button, why).has_value();
        list.push_back(Json{
            {"path", button->GetGameObject().Path()}, {"label", LabelOf(*button)}, {"reachable", reachable}});
    }
    return Json{{"buttons", list}};
}

// A tap is a finger's press and release on the button's centre, one frame apart.
DriveSession::Json DriveSession::Tap(const Json& request) {
    if (!request.contains("path") || !request["path"].is_string())
        throw DriveError("'tap' needs the button's \"path\"");
    const std::string path = request["path"].get<std::string>();
    // The first match decides. If two active buttons share a path, the one in the top-most popup
    // is taken, and when it cannot be pressed the request fails without trying the other.
    for (engine::Button* button : ActiveButtons(m_host.Runtime())) {
        if (button->GetGameObject().Path() != path)
            continue;
        if (!button->IsInteractable())
            throw DriveError("button '" + path + "' is not interactable");
        std::string why;
        const std::optional<glm::vec2> point = PressPoint(*button, why);
        if (!point)
            throw DriveError("button '" + path + "' cannot be touched: " + why);
        // The step between press and release gives the game a frame that sees the finger down. The
        // step after the release lets the game handle it before the answer goes out. Both events
        // use the point found beforehand, even if the button moves in between.
        engine::Input::FeedPointer(engine::PointerPhase::Down, *point);
        m_host.Runtime().Step(1.0f / 60.0f);
        engine::Input::FeedPointer(engine::PointerPhase::Up, *point);
        m_host.Runtime().Step(1.0f / 60.0f);
        return Json::object();
    }
    throw DriveError("no active button at '" + path + "'");
}

// The application sent to the background and back, as a phone does.
DriveSession::Json DriveSession::App(const Json& request) {
    if (!request.contains("phase") || !request["phase"].is_string())
        throw DriveError("'app' needs \"phase\": \"pause\" or \"resume\"");
    const std::string phase = request["phase"].get<std::string>();
    if (phase != "pause" && phase != "resume")
        throw DriveError("'phase' must be \"pause\" or \"resume\"");
    // Sends the notice without stepping the game; a request that should see later effects has to
    // advance time itself.
    m_host.Runtime().SendApplicationPause(phase == "pause");
    return Json{{"phase", phase}};
}

namespace {
// A key holds an integer or a text; an empty text reads as the integer when one is stored.
DriveSession::Json StoredValue(const engine::SettingsStore& store, const std::string& key) {
    // An unknown key reads as null, so asking for one is a normal answer and not an error.
    if (!store.HasKey(key))
        return nullptr;
    // The fallback serves as a mark: getting it back means that GetString had no text to give, and
    // the key is then read as an integer.
    const std::string text = store.GetString(key, "\x01");
    if (text != "\x01")
        return text;
    return store.GetInt(key);
}
} // namespace

DriveSession::Json DriveSession::Settings(const Json& request) {
    engine::SettingsStore& store = m_host.Store();
    // Parse has already rejected requests naming two of these fields, so the order of the branches
    // does not matter.
    if (request.contains("get")) {
        const std::string key = request["get"].get<std::string>();
        return Json{{"key", key}, {"value", StoredValue(store, key)}};
    }
    // The presence of the field is enough; its value is not looked at.
    if (request.contains("all")) {
        Json values = Json::object();
        for (const std::string& key : store.Keys())
            values[key] = StoredValue(store, key);
        return Json{{"values", std::move(values)}};
    }
    if (request.contains("set")) {
        const auto& values = request["set"];
        if (!values.is_object())
            throw DriveError("'set' takes an object of keys and values");
        for (const auto& [key, value] : values.items()) {
            // The JSON type decides, not the value: 5 is stored as an integer, while 5.0 is a
            // floating-point number and is refused.
            if (value.is_number_integer())
                store.SetInt(key, value.get<int64_t>());
            else if (value.is_string())
                store.SetString(key, value.get<std::string>());
            else
                throw DriveError("setting '" + key + "' must be an integer or a text");
        }
        // One flush after the loop covers all the keys of the request.
        FlushOrFail(store);
        return Json::object();
    }
    if (request.contains("delete")) {
        store.DeleteKey(request["delete"].get<std::string>());
        FlushOrFail(store);
        return Json::object();
    }
    throw DriveError("'settings' needs \"get\", \"all\", \"set\" or \"delete\"");
}

DriveSession::Json DriveSession::Clock(const Json& request) {
    // The host gives null when there is no manual clock to move.
    engine::ManualClock* clock = m_host.ManualClock();
    if (!clock)
        throw DriveError("the clock can only be moved in a headless run");
    if (request.contains("shiftSeconds")) {
        if (!request["shiftSeconds"].is_number())
            throw DriveError("'shiftSeconds' must be a number");
        // The sign is not checked here, so a negative number is passed on as a shift backwards.
        clock->ShiftSeconds(request["shiftSeconds"].get<double>());
    } else if (request.contains("setTicks")) {
        const auto& ticks = request["setTicks"];
        // A tick count may also come as text, which keeps every digit for clients whose JSON
        // numbers are doubles and exact only up to 2^53. Another JSON type leaves value empty and
        // ends in the same error as a negative count; 0 is accepted.
        std::optional<int64_t> value;
        if (ticks.is_number_integer())
            value = ticks.get<int64_t>();
        else if (ticks.is_string())
            value = engine::DateTime::ParseTicks(ticks.get<std::string>());
        if (!value || *value < 0)
            throw DriveError("'setTicks' must be a non-negative tick count");
        clock->SetTicks(*value);
    } else {
        throw DriveError("'clock' needs \"shiftSeconds\" or \"setTicks\"");
    }
    // Read back through Time after the change, so the answer is the tick count that the state
    // command reports too.
    return Json{{"ticks", engine::Time::LocalTicks()}};
}

} // namespace app
