/*
 * Casts one ray through a row of three boxes on different layers and checks what comes back. The
 * parameterised test sends it through RaycastAll and Raycast with the same mask and expects both
 * to agree on the nearest hit. A second test covers hits on a body, the distance limit and a body
 * moved between steps.
 */
#include "PhysicsFixture.h"

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <string>
#include <vector>

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

// Along +x from the origin: a Default wall at x = 2, an "Ignore Raycast" trigger at x = 4 and an
// "Item" body at x = 6, each 0.5 thick, so a hit's distance tells which face was hit.
class RaycastTest : public PhysicsFixture {
  protected:
    void SetUp() override {
        StaticBox("Wall", {2.25f, 0, 0}, {0.5f, 2, 2});
        GameObject* point = StaticBox("MatchPoint", {4.25f, 0, 0}, {0.5f, 2, 2}, true);
        point->Layer(Layers::IgnoreRaycast);
        item = BodyWithChildBox("Item", {6.25f, 0, 0}, {0.5f, 2, 2});
        // With gravity on, the body would start to fall as soon as the test steps the runtime.
        item->UseGravity(false);
        item->GetGameObject().Layer(Layers::Item);
        // The box sits on the child, so the child gets the layer as well as the root.
        item->GetTransform().GetChild(0)->GetGameObject().Layer(Layers::Item);
    }

    Rigidbody* item = nullptr;
    // A distance counted in multiples of this direction would put the wall at 1; the tests expect
    // world units, 2.
    const Ray ray{{0, 0, 0}, {2, 0, 0}}; // not unit length on purpose
};

struct MaskCase {
    const char* label;
    int mask;
    std::vector<std::string> hits; // collider objects, nearest first
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MaskCase.
void PrintTo(const MaskCase& c, std::ostream* out) {
    *out << c.label << " (mask " << c.mask << ", hits";
    for (const std::string& hit : c.hits)
        *out << ' ' << hit;
    *out << ')';
}

class RaycastMaskTest : public RaycastTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RaycastMaskTest, SeesOnlyTheLayersOfTheMask) {
    const MaskCase& c = GetParam();
    runtime.Step();
    std::vector<std::string> names;
    std::vector<float> distances;
    for (const RaycastHit& hit : Physics::RaycastAll(ray, 100, c.mask)) {
        names.push_back(hit.collider->Name());
        distances.push_back(hit.distance);
    }
    // This compares the order too, so a correct set of hits that is not sorted by distance fails.
    EXPECT_EQ(names, c.hits);
    for (size_t i = 0; i < distances.size(); ++i) {
        const float face = names[i] == "Wall" ? 2 : names[i] == "MatchPoint" ? 4 : 6;
        EXPECT_NEAR(distances[i], face, 1e-3f) << names[i];
    }

    RaycastHit first;
    // Fatal on a mismatch, because the checks below read the collider that a hit fills in.
    ASSERT_EQ(Physics::Raycast(ray, first, 100, c.mask), !c.hits.empty());
    if (!c.hits.empty()) {
        EXPECT_EQ(first.collider->Name(), c.hits.front());
        // The ray travels along +x, so the face it enters points back along -x; starting at the
        // origin, the hit point's x equals the distance.
        physics_test::ExpectNear(first.normal, {-1, 0, 0}, 1e-3f);
        physics_test::ExpectNear(first.point, {first.distance, 0, 0}, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Masks, RaycastMaskTest,
    ::testing::Values(MaskCase{"IgnoreRaycastOnly", Layers::Mask(Layers::IgnoreRaycast), {"MatchPoint"}},
                      MaskCase{"ItemOnly", Layers::GetMask({"Item"}), {"ItemPart"}},
                      MaskCase{"Default", Physics::DefaultRaycastLayers, {"Wall", "ItemPart"}},
                      MaskCase{"All", Layers::AllMask, {"Wall", "MatchPoint", "ItemPart"}},
                      MaskCase{"UiOnly", Layers::Mask(Layers::UI), {}}),
    [](const ::testing::TestParamInfo<MaskCase>& param) { return std::string(param.param.label); });

TEST_F(RaycastTest, HitOnABodyNamesTheBodyAndStopsAtMaxDistance) {
    runtime.Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100, Layers::GetMask({"Item"})));
    EXPECT_EQ(hit.rigidbody, item);
    EXPECT_EQ(hit.transform, &item->GetTransform());
    // The near face is at 6.25 - 0.25 = 6, just out of reach of 5.9.
    EXPECT_FALSE(Physics::Raycast(ray, hit, 5.9f, Layers::GetMask({"Item"})));

    // A body moved by its transform is found at its new place without waiting for a step.
    item->GetTransform().Position({8.25f, 0, 0});
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100, Layers::GetMask({"Item"})));
    EXPECT_NEAR(hit.distance, 8, 1e-3f);
}

} // namespace
