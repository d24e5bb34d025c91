/*
 * Plays a finger on the board for the drive protocol. A drag or flick finds its item by uid, works
 * out a destination in the world, turns both into screen points and feeds pointer events, running
 * one game frame after each so that the game handles them as real input. The raw pointer command
 * feeds a single event and remembers between calls whether the finger is down. Bad requests and
 * impossible moves are raised as DriveError.
 */
#include "app/DriveBoard.h"

#include "app/DriveSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/board/GeneratorObject.h"
#include "game/board/ItemReach.h"
#include "game/board/ObjectItem.h"
#include "game/board/PlayField.h"
#include "game/data/MonoUtils.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace app {

namespace {

using Json = DriveSession::Json;

// Drag turns seconds into frames by multiplying by 60, so the two must change together.
constexpr float kFrame = 1.0f / 60.0f;
// Caps a drag at 600 frames of movement. The error text in Seconds spells out the same 10.
constexpr double kMaxSeconds = 10;
// A flick waits at most this long for the raise before it throws.
constexpr int kMaxRaiseFrames = 30;
// Frames of finger movement in a flick: enough for a speed sample.
constexpr int kFlickFrames = 4;

engine::Camera& MainCamera() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        throw DriveError("no camera looks at the board");
    return *camera;
}

// The uid is the game object's instance id; negative or fractional numbers are refused. The board
// is searched afresh for each command, so a uid whose item has left gives an error and not a stale
// item.
game::ObjectItem& FindItem(const Json& request, const char* command) {
    if (!request.contains("uid") || !request["uid"].is_number_unsigned())
        throw DriveError(std::string("'") + command + "' needs the item's \"uid\"");
    const uint64_t uid = request["uid"].get<uint64_t>();
    if (!game::GeneratorObject::Instance().Container())
        throw DriveError("no board: the level scene is not loaded");
    for (game::ObjectItem* item : game::GeneratorObject::Instance().BoardItems())
        if (item->GetGameObject().InstanceId() == uid)
            return *item;
    throw DriveError("no item with uid " + std::to_string(uid) + " on the board");
}

// The registered hole target is preferred; the search by name is the fallback when none is set.
glm::vec3 HolePosition() {
    if (engine::Transform* hole = game::MonoUtils::HoleTarget.Get())
        return hole->Position();
    if (engine::GameObject* hole = engine::GameObject::Find("Hole"))
        return hole->GetTransform().Position();
    throw DriveError("the level scene has no hole");
}

// Where "to" names, on the plane the item is carried in.
glm::vec3 Destination(const Json& request, const game::ObjectItem& item) {
    if (!request.contains("to"))
        throw DriveError("a move needs \"to\": \"hole\", \"away\" or [x,y,z]");
    const Json& to = request["to"];
    glm::vec3 point;
    if (to == "hole") {
        point = HolePosition();
    } else if (to == "away") {
        // High in the field, as far from the hole as the field goes.
        const game::PlayField& field = game::PlayField::Current();
        const engine::Camera& camera = MainCamera();
        // Without bounds on the field, the height is taken from the camera's position and size.
        point = {0, 0,
                 field.Bounded() ? field.top - 1.0f
                                 : camera.GetTransform().Position().z + camera.OrthographicSize() / 2};
    } else if (to.is_array() && to.size() == 3 && to[0].is_number() && to[1].is_number() &&
               to[2].is_number()) {
        point = {to[0].get<float>(), to[1].get<float>(), to[2].get<float>()};
    } else {
        throw DriveError("\"to\" must be \"hole\", \"away\" or [x,y,z]");
    }
    // The given y is replaced by the item's carrying height: [1, 5, 2] leads to x 1 and z 2, and
    // the 5 has no effect.
    point.y = item.touchHeight;
    return point;
}

glm::vec2 ScreenOf(const glm::vec3& world) {
    const glm::vec3 screen = MainCamera().WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

// A screen point where a finger would touch this item, else an error saying why there is none.
glm::vec2 TouchPointOn(const game::ObjectItem& item) {
    const game::ItemReach reach = game::ItemReach::Of(item);
    if (!reach.reachable)
        throw DriveError(reach.Reason(item) + ": no point of it can be touched");
    return reach.screen;
}

// The lower edges belong to the screen and the upper ones do not: at a width of 1080, x = 0 is on
// it and x = 1080 is off.
bool OnScreen(glm::vec2 screen) {
    return std::isfinite(screen.x) && std::isfinite(screen.y) && screen.x >= 0 && screen.y >= 0 &&
           screen.x < static_cast<float>(engine::Screen::Width()) &&
           screen.y < static_cast<float>(engine::Screen::Height());
}

// A finger moves only over the screen.
glm::vec2 ScreenDestination(const glm::vec3& world) {
    const glm::vec2 screen = ScreenOf(world);
    if (!OnScreen(screen))
        throw DriveError("the destination is off the screen");
    return screen;
}

// An absent field takes the fallback; a value out of range is refused, not clamped.
double Seconds(const Json& request, const char* field, double fallback) {
    if (!request.contains(field))
        return fallback;
    if (!request[field].is_number())
        throw DriveError(std::string("'") + field + "' must be a number");
    const double value = request[field].get<double>();
    if (!std::isfinite(value) || value < 0 || value > kMaxSeconds)
        throw DriveError(std::string("'") + field + "' must be between 0 and 10 seconds");
    return value;
}

// Finger down on the item; an item that refuses the touch (frozen, say) gets the finger lifted again.
void PressOn(GameHost& host, game::ObjectItem& item, glm::vec2 screen) {
    const engine::Ref<game::ObjectItem> pressed(&item);
    engine::Input::FeedPointer(engine::PointerPhase::Down, screen);
    host.Runtime().Step(kFrame);
    // The item's own drag flag, read after the frame has run, tells whether the touch was taken.
    if (pressed && pressed->isDraging)
        return;
    engine::Input::FeedPointer(engine::PointerPhase::Up, screen);
    host.Runtime().Step(kFrame);
    throw DriveError("item " + std::to_string(item.GetGameObject().InstanceId()) + " did not take the touch");
}

// Null in the answer means that the object no longer exists, as may happen to an item during the
// frames of a move.
Json Where(const engine::Ref<engine::GameObject>& object) {
    if (!object)
        return nullptr;
    const glm::vec3 p = object->GetTransform().Position();
    return Json::array({p.x, p.y, p.z});
}

Json Drag(GameHost& host, const Json& request) {
    game::ObjectItem& item = FindItem(request, "drag");
    const glm::vec3 destination = Destination(request, item);
    const double seconds = Seconds(request, "seconds", 0.5);
    // 0.5 s makes 30 frames. The minimum of 1 lets a drag of 0 seconds jump there in one move and
    // keeps the division below from being by zero.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds * 60)));
    // Both points are settled before the press, so an item that cannot be touched or a destination
    // off the screen is refused with no finger down.
    const glm::vec2 from = TouchPointOn(item);
    const glm::vec2 to = ScreenDestination(destination);
    const engine::Ref<engine::GameObject> object(&item.GetGameObject());

    PressOn(host, item, from);
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        // The path is straight on the screen, and the last step has t = 1, so the finger arrives
        // exactly at the destination.
        engine::Input::FeedPointer(engine::PointerPhase::Move, from + (to - from) * t);
        host.Runtime().Step(kFrame);
    }
    // Taken before the release, to show where the item hung; "position" below is one frame after
    // letting go.
    const Json held = Where(object);
    engine::Input::FeedPointer(engine::PointerPhase::Up, to);
    host.Runtime().Step(kFrame);
    // The press and the release add a frame each: a drag of 0.5 s reports 32.
    return Json{{"frames", frames + 2}, {"held", held}, {"position", Where(object)}};
}

// The destination gives a flick its direction only; how far the finger travels comes from the
// speed. The destination may therefore lie off the screen, which a drag would refuse.
Json Flick(GameHost& host, const Json& request) {
    game::ObjectItem& item = FindItem(request, "flick");
    const glm::vec3 destination = Destination(request, item);
    float speed = 10;
    if (request.contains("speed")) {
        if (!request["speed"].is_number() || !(request["speed"].get<float>() > 0) ||
            request["speed"].get<float>() > 100)
            throw DriveError("'speed' must be a number of units per second, above 0 and at most 100");
        speed = request["speed"].get<float>();
    }
    const glm::vec2 from = TouchPointOn(item);
    // The item may leave the board while frames run, so it is followed through a Ref that can be
    // tested, here and after the throw.
    const engine::Ref<game::ObjectItem> held(&item);

    // Lift the item first; the throw starts from the drag height.
    PressOn(host, item, from);
    for (int i = 0; i < kMaxRaiseFrames && held && held->isRaising; ++i)
        host.Runtime().Step(kFrame);
    if (!held)
        throw DriveError("the item left the board before the throw");
    glm::vec3 start = held->GetTransform().Position();
    // With both heights equal the offset is level, and the finger moves within the plane the item
    // is carried in.
    start.y = destination.y;
    const glm::vec3 offset = destination - start;
    // An item already at its destination has no direction, and normalizing a zero vector would
    // divide by zero; it is thrown towards negative z instead.
    const glm::vec3 direction = glm::length(offset) > 1e-4f ? glm::normalize(offset) : glm::vec3(0, 0, -1);
    glm::vec2 screen = from;
    for (int i = 1; i <= kFlickFrames; ++i) {
        // Counted from the start point, so rounding does not add up. At speed 10 a frame covers 10
        // / 60 = 0.167 units, and the four frames 0.667.
        screen = ScreenOf(start + direction * (speed * kFrame * static_cast<float>(i)));
        if (!OnScreen(screen))
            break; // the finger leaves the glass at its edge

        engine::Input::FeedPointer(engine::PointerPhase::Move, screen);
        host.Runtime().Step(kFrame);
    }
    engine::Input::FeedPointer(engine::PointerPhase::Up, screen);
    host.Runtime().Step(kFrame);
    const engine::Ref<engine::GameObject> object(held ? &held->GetGameObject() : nullptr);
    return Json{{"position", Where(object)}};
}

// One raw pointer event, as the window would pass it on, then one frame.
Json Pointer(GameHost& host, const Json& request, bool& down) {
    if (!request.contains("phase") || !request["phase"].is_string())
        throw DriveError("'pointer' needs \"phase\": \"down\", \"move\" or \"up\"");
    const std::string phase = request["phase"].get<std::string>();
    engine::PointerPhase fed;
    if (phase == "down")
        fed = engine::PointerPhase::Down;
    else if (phase == "move")
        fed = engine::PointerPhase::Move;
    else if (phase == "up")
        fed = engine::PointerPhase::Up;
    else
        throw DriveError("'phase' must be \"down\", \"move\" or \"up\"");
    if (!request.contains("screen") || !request["screen"].is_array() || request["screen"].size() != 2 ||
        !request["screen"][0].is_number() || !request["screen"][1].is_number())
        throw DriveError("'pointer' needs \"screen\": [x,y] in pixels from the bottom left");
    const glm::vec2 screen{request["screen"][0].get<float>(), request["screen"][1].get<float>()};
    if (!OnScreen(screen))
        throw DriveError("the point is off the screen (" + std::to_string(engine::Screen::Width()) + " x " +
                         std::to_string(engine::Screen::Height()) + ")");
    // Events must form a proper sequence: down, any number of moves, then up.
    if (fed == engine::PointerPhase::Down && down)
        throw DriveError("the finger is already down");
    if (fed != engine::PointerPhase::Down && !down)
        throw DriveError("the finger is not down");
    down = fed != engine::PointerPhase::Up;
    engine::Input::FeedPointer(fed, screen);
    host.Runtime().Step(kFrame);
    // Stays null when the event system has no pressed object after the frame.
    Json pressed = nullptr;
    if (engine::GameObject* object = engine::EventSystem::Current().PressedObject(0))
        pressed = object->InstanceId();
    return Json{{"frames", 1}, {"pressed", pressed}};
}

} // namespace

void AddBoardCommands(DriveSession& session, GameHost& host) {
    // Shared by the three handlers, which the session calls after this function has returned; a
    // local variable would be gone by then. Only "pointer" changes it, while "drag" and "flick"
    // just check it.
    auto down = std::make_shared<bool>(false);
    // One finger: a move needs it lifted.
    auto lifted = [down] {
        if (*down)
            throw DriveError("the finger is down from a 'pointer' press: lift it first");
    };
    session.AddCommand("drag", [&host, lifted](const Json& request) {
        lifted();
        return Drag(host, request);
    });
    session.AddCommand("flick", [&host, lifted](const Json& request) {
        lifted();
        return Flick(host, request);
    });
    session.AddCommand("pointer",
                       [&host, down](const Json& request) { return Pointer(host, request, *down); });
}

} // namespace app
