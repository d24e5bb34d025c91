#include "PhysicsFixture.h"

#include "engine/physics/Collider.h"

#include <string>
#include <vector>

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

using Log = std::vector<std::string>;

// Writes "<tag> enter|exit <other collider's object>" to a log shared by all recorders.
class TriggerLog final : public Component {
public:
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
        runtime.Step();
    }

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

    runtime.Advance(1.0);
    EXPECT_EQ(Take(), Log{}) << "solid bodies on a solid floor report nothing";

    part->GetComponent<Collider>()->IsTrigger(true);
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return body->Position().y < -4; }, 3.0));
    // The floor reports too: a trigger overlapping a solid collider is a trigger contact.
    EXPECT_EQ(Take(), (Log{"floor enter ItemPart", "part enter Floor", "item enter Floor", //
                           "floor exit ItemPart", "part exit Floor", "item exit Floor",    //
                           "zone enter ItemPart", "part enter Zone", "item enter Zone",    //
                           "zone exit ItemPart", "part exit Zone", "item exit Zone"}));
}

TEST_F(TriggerTest, ExitsOfAStepComeBeforeItsEnters) {
    GameObject* zoneA = StaticBox("ZoneA", {-1, 0, 0}, {2, 2, 2}, true);
    GameObject* zoneB = StaticBox("ZoneB", {1.5f, 0, 0}, {2, 2, 2}, true);
    Rigidbody* body = BodyWithChildBox("Item", {-1, 0, 0}, {0.4f, 0.4f, 0.4f});
    body->IsKinematic(true);
    Listen(zoneA, "zoneA");
    Listen(zoneB, "zoneB");
    Listen(&body->GetGameObject(), "item");
    runtime.Step();
    EXPECT_EQ(Take(), (Log{"zoneA enter ItemPart", "item enter ZoneA"}));

    body->MovePosition({1.5f, 0, 0});
    runtime.Step();
    EXPECT_EQ(Take(), (Log{"zoneA exit ItemPart", "item exit ZoneA", "zoneB enter ItemPart", "item enter ZoneB"}));
    physics_test::ExpectNear(body->GetTransform().Position(), {1.5f, 0, 0}, 1e-4f);
}

enum class SwitchOff { DeactivateObject, DisableCollider, DestroyObject, DisableRigidbody };

struct SwitchOffCase {
    SwitchOff how;
    int framesUntilReported;
    Log expected;
};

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
    for (int i = 0; i < c.framesUntilReported; ++i) {
        EXPECT_EQ(Take(), Log{});
        runtime.Step();
    }
    EXPECT_EQ(Take(), c.expected);
    runtime.Advance(0.5);
    EXPECT_EQ(Take(), Log{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerSwitchOffTest,
    ::testing::Values(
        // The switched-off side is inactive and hears nothing; the zone hears at once.
        SwitchOffCase{SwitchOff::DeactivateObject, 0, {"zone exit ItemPart"}},
        SwitchOffCase{SwitchOff::DisableCollider, 0, {"zone exit ItemPart", "part exit Zone", "item exit Zone"}},
        // Destruction waits for the end of the frame.
        SwitchOffCase{SwitchOff::DestroyObject, 1, {"zone exit ItemPart"}},
        // Without its body the part is static like the zone: no pair, reported at the next step;
        // the root no longer hears about the part's contacts.
        SwitchOffCase{SwitchOff::DisableRigidbody, 1, {"zone exit ItemPart", "part exit Zone"}}),
    [](const ::testing::TestParamInfo<SwitchOffCase>& param) {
        switch (param.param.how) {
        case SwitchOff::DeactivateObject:
            return "DeactivateObject";
        case SwitchOff::DisableCollider:
            return "DisableCollider";
        case SwitchOff::DestroyObject:
            return "DestroyObject";
        case SwitchOff::DisableRigidbody:
            break;
        }
        return "DisableRigidbody";
    });

} // namespace
