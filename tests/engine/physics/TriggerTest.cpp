/*
 * Checks which objects hear a trigger contact begin and end, in what order and at which step.
 * Recorder components append lines to one log, which a test takes and compares after each action.
 * The tests cover falling through triggers, jumping between zones, unloading a scene and four ways
 * of switching a body off. The last one makes random changes for 900 frames and counts enters and
 * exits that do not pair up.
 */
#include "PhysicsFixture.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

#include <map>
#include <random>
#include <string>
#include <vector>

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

using Log = std::vector<std::string>;

// Writes "<tag> enter|exit <other collider's object>" to a log shared by all recorders.
class TriggerLog final : public Component {
  public:
    // The recorder keeps just a pointer, so the log must outlive each object that carries one.
    TriggerLog(Log* log, std::string tag) : m_log(log), m_tag(std::move(tag)) {}
    void OnTriggerEnter(Collider& other) override { m_log->push_back(m_tag + " enter " + other.Name()); }
    void OnTriggerExit(Collider& other) override { m_log->push_back(m_tag + " exit " + other.Name()); }

  private:
    Log* m_log;
    std::string m_tag;
};

class TriggerTest : public PhysicsFixture {
  protected:
    // The objects go while the log is still here: taking them down reports their last exits.
    void TearDown() override {
        for (GameObject* root : runtime.ActiveScene().Roots())
            GameObject::Destroy(root);
        // Destroy takes effect at the end of a frame, so this step carries it out. The log is a
        // member of this class and dies before the runtime in the base class; objects left to the
        // runtime's own destruction could write to a log that is gone.
        runtime.Step();
    }

    // Taking the log also empties it, so each comparison sees just what was reported since the
    // last one.
    Log Take() { return std::exchange(log, {}); }
    void Listen(GameObject* object, const std::string& tag) { object->AddComponent<TriggerLog>(&log, tag); }

    Log log;
};

TEST_F(TriggerTest, BodyTurnedTriggerFallsThroughFloorAndZoneReportingBothSides) {
    GameObject* floor = Floor();
    GameObject* zone = StaticBox("Zone", {0, -2, 0}, {2, 1, 2}, true);
    Rigidbody* body = BodyWithChildBox("Item", {0, 0.5f, 0}, {0.4f, 0.4f, 0.4f});
    GameObject* part = &body->GetTransform().GetChild(0)->GetGameObject();
    Listen(floor, "floor");
    Listen(zone, "zone");
    Listen(&body->GetGameObject(), "item");
    Listen(part, "part");

    // The item drops from 0.5 to rest on the floor at 0.2, so the first check covers a solid
    // contact that really happened.
    runtime.Advance(1.0);
    EXPECT_EQ(Take(), Log{}) << "solid bodies on a solid floor report nothing";

    part->GetComponent<Collider>()->IsTrigger(true);
    // The floor spans y = -1 to 0 and the zone -2.5 to -1.5. The item, 0.4 high, leaves the floor
    // below -1.2 and enters the zone below -1.3, so the floor's exit comes first; at -4 it is
    // clear of both. For each contact the other object hears first, then the part, then the body's
    // root.
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return body->Position().y < -4; }, 3.0));
    // The floor reports too: a trigger overlapping a solid collider is a trigger contact.
    EXPECT_EQ(Take(), (Log{"floor enter ItemPart", "part enter Floor", "item enter Floor", //
                           "floor exit ItemPart", "part exit Floor", "item exit Floor",    //
                           "zone enter ItemPart", "part enter Zone", "item enter Zone",    //
                           "zone exit ItemPart", "part exit Zone", "item exit Zone"}));
}

TEST_F(TriggerTest, ExitsOfAStepComeBeforeItsEnters) {
    // This zone covers x from -2 to 0 and the next from 0.5 to 2.5, so the item, 0.4 wide, is in
    // one of them before the move and in the other after it.
    GameObject* zoneA = StaticBox("ZoneA", {-1, 0, 0}, {2, 2, 2}, true);
    GameObject* zoneB = StaticBox("ZoneB", {1.5f, 0, 0}, {2, 2, 2}, true);
    Rigidbody* body = BodyWithChildBox("Item", {-1, 0, 0}, {0.4f, 0.4f, 0.4f});
    // A kinematic body stays up without a floor, and MovePosition takes it the whole way in one
    // step.
    body->IsKinematic(true);
    Listen(zoneA, "zoneA");
    Listen(zoneB, "zoneB");
    Listen(&body->GetGameObject(), "item");
    runtime.Step();
    // The part has no recorder here, so a contact gives two lines and not three.
    EXPECT_EQ(Take(), (Log{"zoneA enter ItemPart", "item enter ZoneA"}));

    body->MovePosition({1.5f, 0, 0});
    runtime.Step();
    EXPECT_EQ(Take(),
              (Log{"zoneA exit ItemPart", "item exit ZoneA", "zoneB enter ItemPart", "item enter ZoneB"}));
    physics_test::ExpectNear(body->GetTransform().Position(), {1.5f, 0, 0}, 1e-4f);
}

TEST_F(TriggerTest, TakingASceneDownReportsNoExits) {
    runtime.RegisterScene("Level", [&](Scene&) {
        Floor();
        Listen(StaticBox("Zone", {0, 0.5f, 0}, {2, 1, 2}, true), "zone");
        Listen(&BodyWithChildBox("Item", {0, 0.5f, 0}, {0.4f, 0.4f, 0.4f})->GetGameObject(), "item");
    });
    runtime.RegisterScene("Home", [](Scene&) {});
    runtime.LoadScene("Level");
    runtime.Advance(0.5);
    // The item settles at y = 0.2, still inside the zone, so a pair is open when the scene is
    // replaced.
    ASSERT_EQ(Take(), (Log{"zone enter ItemPart", "item enter Zone"}));
    runtime.LoadScene("Home");
    EXPECT_EQ(Take(), Log{});
}

enum class SwitchOff { DeactivateObject, DisableCollider, DestroyObject, DisableRigidbody };

struct SwitchOffCase {
    SwitchOff how;
    // 0 means the exits are in the log as soon as the switching call returns; 1 means they need
    // one step.
    int framesUntilReported;
    Log expected;
};

// The name also becomes part of the test's name, so it may hold just letters, digits and
// underscores.
const char* SwitchOffName(SwitchOff how) {
    switch (how) {
    case SwitchOff::DeactivateObject:
        return "DeactivateObject";
    case SwitchOff::DisableCollider:
        return "DisableCollider";
    case SwitchOff::DestroyObject:
        return "DestroyObject";
    // The last value leaves the switch to reach the final return, so each path returns a string
    // without a default that would hide a newly added value from compiler warnings.
    case SwitchOff::DisableRigidbody:
        break;
    }
    return "DisableRigidbody";
}

void PrintTo(const SwitchOffCase& c, std::ostream* out) {
    *out << SwitchOffName(c.how) << ", reported after " << c.framesUntilReported << " frames";
}

class TriggerSwitchOffTest : public TriggerTest, public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(TriggerSwitchOffTest, BodyInsideAZoneExitsOnceWhenSwitchedOff) {
    const SwitchOffCase& c = GetParam();
    Floor();
    GameObject* zone = StaticBox("Zone", {0, 0.5f, 0}, {2, 1, 2}, true);
    Rigidbody* body = BodyWithChildBox("Item", {0, 0.5f, 0}, {0.4f, 0.4f, 0.4f});
    GameObject* part = &body->GetTransform().GetChild(0)->GetGameObject();
    Listen(zone, "zone");
    Listen(&body->GetGameObject(), "item");
    Listen(part, "part");
    runtime.Advance(1.0);
    ASSERT_EQ(Take(), (Log{"zone enter ItemPart", "part enter Zone", "item enter Zone"}));

    switch (c.how) {
    case SwitchOff::DeactivateObject:
        body->GetGameObject().SetActive(false);
        break;
    case SwitchOff::DisableCollider:
        part->GetComponent<Collider>()->Enabled(false);
        break;
    case SwitchOff::DestroyObject:
        GameObject::Destroy(&body->GetGameObject());
        break;
    case SwitchOff::DisableRigidbody:
        body->Enabled(false);
        break;
    }
    // The log must be empty before each step, so a report that comes too early fails as well. With
    // 1 frame this checks for silence, steps once, then compares; with 0 the comparison follows at
    // once.
    for (int i = 0; i < c.framesUntilReported; ++i) {
        EXPECT_EQ(Take(), Log{});
        runtime.Step();
    }
    EXPECT_EQ(Take(), c.expected);
    // The extra half second catches a second exit for the same pair.
    runtime.Advance(0.5);
    EXPECT_EQ(Take(), Log{});
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerSwitchOffTest,
                         ::testing::Values(
                             // The switched-off side is inactive and hears nothing; the zone hears at once.
                             SwitchOffCase{SwitchOff::DeactivateObject, 0, {"zone exit ItemPart"}},
                             SwitchOffCase{SwitchOff::DisableCollider,
                                           0,
                                           {"zone exit ItemPart", "part exit Zone", "item exit Zone"}},
                             // Destruction waits for the end of the frame.
                             SwitchOffCase{SwitchOff::DestroyObject, 1, {"zone exit ItemPart"}},
                             // Without its body the part is static like the zone: no pair, reported at the
                             // next step, to the root as well since it heard the enter.
                             SwitchOffCase{SwitchOff::DisableRigidbody,
                                           1,
                                           {"zone exit ItemPart", "part exit Zone", "item exit Zone"}}),
                         [](const ::testing::TestParamInfo<SwitchOffCase>& param) {
                             return std::string(SwitchOffName(param.param.how));
                         });

// Counts reports that break the turn of enter and exit with one other collider. A body's object
// hears each of its parts' contacts, so it may be entered by the same collider once per part.
class PairedLog final : public Component {
  public:
    // The last argument is how many enters from one collider may be open at once: 1 for an object
    // with one collider, more for a root that hears several parts.
    PairedLog(int* faults, int* enters, int ownColliders)
        : m_faults(faults), m_enters(enters), m_ownColliders(ownColliders) {}
    void OnTriggerEnter(Collider& other) override {
        ++*m_enters;
        // A collider seen for the first time starts at 0, so its first enter makes 1. With a limit
        // of 1, a second enter before an exit makes 2 and counts as a fault.
        if (++m_inside[other.InstanceId()] > m_ownColliders)
            ++*m_faults;
    }
    void OnTriggerExit(Collider& other) override {
        auto it = m_inside.find(other.InstanceId());
        // An exit without an open enter is a fault, and the count stays at 0 so that it does not
        // hide a later surplus enter.
        if (it == m_inside.end() || it->second == 0)
            ++*m_faults;
        else
            --it->second;
    }
    // An inactive object hears nothing, so it starts afresh when it comes back.
    void OnDisable() override { m_inside.clear(); }

  private:
    // The recorders in the test share these two counters, so they hold totals over the zones,
    // bodies and parts.
    int* m_faults;
    int* m_enters;
    int m_ownColliders;
    // Keyed by id and not by address, since a new collider could be given the memory of a
    // destroyed one.
    std::map<uint64_t, int> m_inside;
};

TEST_F(TriggerTest, ReportsStayPairedWhileEverythingChanges) {
    // Every draw comes from this one seeded generator, so adding, removing or reordering a draw
    // changes the whole sequence that follows.
    std::mt19937 random(99);
    // Returns 0 to count - 1, so the count must be at least 1.
    auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    auto chance = [&] { return std::uniform_real_distribution<float>(0, 1)(random); };
    int faults = 0, enters = 0;
    Floor();
    std::vector<GameObject*> zones;
    for (int i = 0; i < 3; ++i) {
        // The zones stand at x = -2, 0 and 2 and are 1.5 wide, leaving gaps of 0.5 in which a body
        // can be clear of them.
        zones.push_back(
            StaticBox("Zone", {-2.0f + 2.0f * static_cast<float>(i), 0.75f, 0}, {1.5f, 1.5f, 1.5f}, true));
        zones.back()->AddComponent<PairedLog>(&faults, &enters, 1);
    }
    std::vector<Rigidbody*> bodies;
    auto addBody = [&] {
        Rigidbody* body =
            BodyWithChildBox("Item", {pick(5) - 2.0f, 1 + chance() * 2, chance() - 0.5f}, {0.4f, 0.3f, 0.4f});
        GameObject* ball = GameObject::Create("Ball", &body->GetTransform());
        ball->GetTransform().LocalPosition({0.3f, 0, 0});
        ball->AddComponent<SphereCollider>()->Radius(0.15f);
        // Parts move between bodies below, so a body may end up with any number of them.
        body->GetGameObject().AddComponent<PairedLog>(&faults, &enters, 1000);
        // Each part has one collider of its own, so one open enter per other collider is its
        // limit.
        for (Transform* part : body->GetTransform().Children())
            part->GetGameObject().AddComponent<PairedLog>(&faults, &enters, 1);
        bodies.push_back(body);
    };
    for (int i = 0; i < 12; ++i)
        addBody();
    auto anyCollider = [&]() -> Collider* {
        Rigidbody* body = bodies[static_cast<size_t>(pick(static_cast<int>(bodies.size())))];
        auto colliders = body->GetGameObject().GetComponentsInChildren<Collider>(true);
        // An empty list has to be caught before pick, which cannot choose from 0 entries.
        return colliders.empty() ? nullptr
                                 : colliders[static_cast<size_t>(pick(static_cast<int>(colliders.size())))];
    };

    for (int frame = 0; frame < 900; ++frame) {
        Rigidbody* body = bodies[static_cast<size_t>(pick(static_cast<int>(bodies.size())))];
        // The cases 0 to 10 take one value each and the default takes the remaining 11, so the
        // twelve actions are equally likely.
        switch (pick(12)) {
        case 0:
            if (Collider* collider = anyCollider())
                collider->IsTrigger(!collider->IsTrigger());
            break;
        case 1:
            if (Collider* collider = anyCollider())
                collider->Enabled(!collider->Enabled());
            break;
        case 2:
            body->GetGameObject().SetActive(!body->GetGameObject().ActiveSelf());
            break;
        case 3:
            body->IsKinematic(!body->IsKinematic());
            break;
        case 4:
            // The jump puts the body at a zone's centre, so contacts also begin without a path
            // leading in.
            body->GetTransform().Position(zones[static_cast<size_t>(pick(3))]->GetTransform().Position());
            break;
        case 5:
            body->GetTransform().LocalScale(glm::vec3(0.6f + chance() * 0.8f));
            break;
        case 6: {
            auto* zone = zones[static_cast<size_t>(pick(3))]->GetComponent<Collider>();
            zone->IsTrigger(!zone->IsTrigger());
            break;
        }
        case 7: {
            GameObject* zone = zones[static_cast<size_t>(pick(3))];
            zone->SetActive(!zone->ActiveSelf());
            break;
        }
        case 8:
            GameObject::Destroy(&body->GetGameObject());
            // The pointer leaves the list in the same frame, so no later frame picks the destroyed
            // body, and the replacement keeps the count at 12.
            std::erase(bodies, body);
            addBody();
            break;
        case 9:
            body->Enabled(!body->Enabled());
            break;
        case 10:
            body->MovePosition(glm::vec3(pick(5) - 2.0f, 0.75f, 0));
            break;
        default: {
            // A part moves to another body.
            Rigidbody* other = bodies[static_cast<size_t>(pick(static_cast<int>(bodies.size())))];
            // A body with a single part keeps it, so no body is left without a collider. The other
            // body may turn out to be the same one.
            if (body->GetTransform().ChildCount() > 1)
                body->GetTransform().GetChild(0)->SetParent(&other->GetTransform());
            break;
        }
        }
        runtime.Step();
        // Ray casts see the same world in between.
        const auto hits = Physics::RaycastAll(Ray{{-4, 0.75f, 0}, {1, 0, 0}}, 8, Layers::AllMask);
        for (size_t i = 1; i < hits.size(); ++i)
            ASSERT_LE(hits[i - 1].distance, hits[i].distance);
    }
    EXPECT_EQ(faults, 0);
    // Without this, a run in which nothing ever touched would pass with zero faults.
    EXPECT_GT(enters, 100) << "the churn should produce plenty of contacts";
}

} // namespace
