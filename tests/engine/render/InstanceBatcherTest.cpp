/*
 * Checks how enabled mesh renderers become batches: runs of instances that share a mesh, a
 * transparency flag and a mirrored flag. The fixture creates objects in a live runtime, then Build
 * collects all enabled renderers for one fixed camera. Tests read each batch as a range, from
 * first over count entries, into the shared instance list. Others check the normal matrix by
 * itself, the list of enabled renderers and the fallback for an unknown shape.
 */
#include "engine/render/InstanceBatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

using namespace engine;

namespace {

// The runtime is declared before the batcher, so it exists before a test creates objects and is
// destroyed last. Make hands back a plain pointer that the tests never delete.
class InstanceBatcherTest : public ::testing::Test {
  protected:
    MeshRenderer* Make(const std::string& shape, const glm::vec3& position,
                       const glm::vec4& color = glm::vec4(1)) {
        GameObject* object = GameObject::Create(shape);
        object->GetTransform().Position(position);
        return object->AddComponent<MeshRenderer>(shape, color);
    }
    // The camera sits at y = 20 looking straight down, so depth is 20 - y and a test sets the draw
    // order through height alone.
    void Build() { batcher.Build(MeshRenderer::AllEnabled(), {0, 20, 0}, {0, -1, 0}); }

    Runtime runtime;
    InstanceBatcher batcher;
};

TEST_F(InstanceBatcherTest, SolidRenderersMakeOneBatchPerMesh) {
    const std::vector<std::string> shapes = {"box", "sphere", "cylinder", "torus", "capsule"};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-3, 3);
    // Positions are grouped by the mesh id the renderer reports, so the expectation doesn't depend
    // on the order in which meshes got their ids.
    std::map<MeshId, std::vector<glm::vec3>> expected;
    for (int i = 0; i < 200; ++i) {
        MeshRenderer* renderer =
            Make(shapes[random() % shapes.size()], {coordinate(random), 0, coordinate(random)});
        expected[renderer->Mesh()].push_back(renderer->GetTransform().Position());
    }
    // Three renderers that must not be drawn: one invisible, one with alpha 0, one on an inactive
    // object. The first two would raise the count of 200, and the cone would also add a sixth
    // batch.
    Make("box", {0, 0, 0})->Visible(false);
    Make("sphere", {0, 0, 0}, {1, 1, 1, 0});
    MeshRenderer* switchedOff = Make("cone", {0, 0, 0});
    switchedOff->GetGameObject().SetActive(false);

    Build();
    ASSERT_EQ(batcher.Batches().size(), shapes.size());
    EXPECT_EQ(batcher.Instances().size(), 200u);
    for (const InstanceBatch& batch : batcher.Batches()) {
        EXPECT_FALSE(batch.transparent);
        std::vector<glm::vec3> drawn;
        for (uint32_t i = batch.first; i < batch.first + batch.count; ++i)
            drawn.emplace_back(batcher.Instances()[i].model[3]);
        // Order inside a solid batch is left open, so both lists are sorted by x, then y, then z
        // before they are compared.
        const auto less = [](const glm::vec3& a, const glm::vec3& b) {
            return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
        };
        // A mesh nobody asked for gets an empty list here, which makes the comparison fail.
        std::vector<glm::vec3>& wanted = expected[batch.mesh];
        std::sort(drawn.begin(), drawn.end(), less);
        std::sort(wanted.begin(), wanted.end(), less);
        EXPECT_EQ(drawn, wanted) << MeshLibrary::Instance().NameOf(batch.mesh);
    }
}

TEST_F(InstanceBatcherTest, SeeThroughRenderersFollowTheSolidOnesFarToNear) {
    const glm::vec4 glass(1, 1, 1, 0.5f);
    Make("box", {0, 3, 0}, glass);
    Make("sphere", {0, 0.5f, 0}, glass);
    Make("box", {0, 1, 0}, glass);
    Make("box", {1, 1.5f, 0}, glass);
    Make("sphere", {0, 2, 0}, glass);
    // The solid sphere is made last and is farthest away, yet its batch must come first and stay
    // apart from the see-through spheres.
    Make("sphere", {0, 0, 0});
    Build();

    // The camera looks down from y = 20: lower is farther.
    struct Run {
        std::string mesh;
        bool transparent;
        std::vector<float> heights;
    };
    // Depths run 19.5, 19, 18.5, 18, 17. The two boxes at 19 and 18.5 are neighbours and share a
    // batch; the spheres at 19.5 and 18 can't, because joining them would break the far-to-near
    // order around the boxes.
    const std::vector<Run> expected = {{"sphere", false, {0}},
                                       {"sphere", true, {0.5f}},
                                       {"box", true, {1, 1.5f}},
                                       {"sphere", true, {2}},
                                       {"box", true, {3}}};
    ASSERT_EQ(batcher.Batches().size(), expected.size());
    for (size_t b = 0; b < expected.size(); ++b) {
        const InstanceBatch& batch = batcher.Batches()[b];
        SCOPED_TRACE(b);
        EXPECT_EQ(MeshLibrary::Instance().NameOf(batch.mesh), expected[b].mesh);
        EXPECT_EQ(batch.transparent, expected[b].transparent);
        ASSERT_EQ(batch.count, expected[b].heights.size());
        for (uint32_t i = 0; i < batch.count; ++i)
            EXPECT_FLOAT_EQ(batcher.Instances()[batch.first + i].model[3].y, expected[b].heights[i]);
    }
}

TEST_F(InstanceBatcherTest, MirroredObjectsAreBatchedApartAndKeepOutwardNormals) {
    Make("box", {0, 0, 0});
    MeshRenderer* mirrored = Make("box", {1, 0, 0});
    // One negative axis turns the triangles' winding round, so this box can't share a batch with
    // the plain one although the mesh is the same.
    mirrored->GetTransform().LocalScale({-1, 1, 1});
    Build();
    ASSERT_EQ(batcher.Batches().size(), 2u);
    // Only the difference is checked, as either batch may come first.
    EXPECT_NE(batcher.Batches()[0].mirrored, batcher.Batches()[1].mirrored);

    // A normal must stay perpendicular to the surface's tangents and on the outer side, whatever
    // the scale: squashed, mirrored, or flattened to nothing as a pop-in starts.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1, 1);
    // One or three negative axes mirror the model. A zero axis leaves it without an inverse, and
    // 1e-4 on each axis gives a determinant of about 1e-12, where a careless division would blow
    // up.
    const glm::vec3 scales[] = {{1, 1, 1},       {3, 0.2f, 1}, {-1, 2, 1},
                                {-2, -0.5f, -1}, {0, 1, 1},    {1e-4f, 1e-4f, 1e-4f}};
    for (const glm::vec3& scale : scales) {
        SCOPED_TRACE(testing::Message() << scale.x << " " << scale.y << " " << scale.z);
        const glm::mat4 model =
            glm::translate(glm::mat4(1), {1, 2, 3}) *
            glm::rotate(glm::mat4(1), unit(random) * 3, glm::normalize(glm::vec3(1, 2, 0.5f))) *
            glm::scale(glm::mat4(1), scale);
        const glm::mat3 normalMatrix = InstanceBatcher::NormalMatrix(model);
        for (int i = 0; i < 10; ++i) {
            const glm::vec3 n = glm::normalize(glm::vec3(unit(random), unit(random), unit(random)));
            // A cross product with n is perpendicular to n, so t is a random tangent of the
            // surface n belongs to.
            const glm::vec3 t =
                glm::normalize(glm::cross(n, glm::vec3(unit(random), unit(random), unit(random))));
            const glm::vec3 worldNormal = normalMatrix * n;
            ASSERT_TRUE(std::isfinite(worldNormal.x) && std::isfinite(worldNormal.y) &&
                        std::isfinite(worldNormal.z));
            const glm::vec3 worldTangent = glm::mat3(model) * t;
            // The normal is brought to unit length first so the tolerance doesn't depend on the
            // matrix's scale. A zero normal would turn into NaN here and fail too.
            EXPECT_NEAR(glm::dot(glm::normalize(worldNormal), worldTangent), 0, 1e-4f);
            // With x flattened, the surface's tangents all land in one plane and the normal stands
            // square to it. The transformed n lies in that same plane, so the dot product is 0 and
            // has no side to test.
            if (scale.x != 0) {
                EXPECT_GT(glm::dot(worldNormal, glm::mat3(model) * n), 0);
            }
        }
    }
}

TEST_F(InstanceBatcherTest, RenderersLeaveTheFrameWhenSwitchedOffOrDestroyed) {
    MeshRenderer* renderer = Make("box", {0, 0, 0});
    GameObject* parent = GameObject::Create("parent");
    renderer->GetTransform().SetParent(&parent->GetTransform());
    // Asks for the list afresh at each call, so every check sees the state after the latest
    // switch.
    const auto count = [] { return MeshRenderer::AllEnabled().size(); };
    EXPECT_EQ(count(), 1u);
    parent->SetActive(false);
    EXPECT_EQ(count(), 0u);
    parent->SetActive(true);
    // The parent is active again by now, so only the renderer's own switch can take it out.
    renderer->Enabled(false);
    EXPECT_EQ(count(), 0u);
    renderer->Enabled(true);
    EXPECT_EQ(count(), 1u);
    GameObject::Destroy(parent);
    // The count is read after a step, which leaves room for a destruction that takes effect within
    // the frame. The renderer must go along with its parent.
    runtime.Step();
    EXPECT_EQ(count(), 0u);
}

TEST_F(InstanceBatcherTest, AnUnknownShapeIsReportedAndDrawnAsABox) {
    Log::ClearRecent();
    MeshRenderer* renderer = Make("blob", {0, 0, 0});
    EXPECT_EQ(renderer->Mesh(), MeshLibrary::Instance().Find("box"));
    // Asks a second time: a report made per lookup would leave two lines in the log.
    renderer->Mesh();
    const std::vector<std::string> log = Log::TakeRecent();
    ASSERT_EQ(log.size(), 1u) << "reported once";
    EXPECT_NE(log[0].find("'blob'"), std::string::npos) << log[0];
}

} // namespace
