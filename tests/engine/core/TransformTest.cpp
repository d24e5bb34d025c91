/*
 * Checks the transform conventions with poses small enough to work out by hand: the order of Euler
 * rotations, how a parent's pose and scale reach a child, and how siblings are numbered. Vectors
 * are compared per component with a tolerance, because rotations leave rounding errors.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerAnglesApplyZThenXThenY) {
    // A camera turned 90 degrees about x looks straight down.
    ExpectNear(Transform::EulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    ExpectNear(Transform::EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    // Turning about x takes (0,1,0) to (0,0,1), and turning about y takes that to (1,0,0). The
    // reverse order would end at (0,0,1).
    const glm::vec3 combined = Transform::EulerToQuat({90, 90, 0}) * glm::vec3(0, 1, 0);
    ExpectNear(combined, Transform::EulerToQuat({0, 90, 0}) *
                             (Transform::EulerToQuat({90, 0, 0}) * glm::vec3(0, 1, 0)));
    // Angles must come back as 350 or 270, not as negative equivalents. The x angles stay off 90,
    // where y and z turns can't be told apart.
    for (glm::vec3 euler :
         {glm::vec3{10, 20, 30}, glm::vec3{350, 45, 0}, glm::vec3{0, 0, 270}, glm::vec3{30, 200, 10}})
        ExpectNear(Transform::QuatToEuler(Transform::EulerToQuat(euler)), euler, 1e-2f);
}

TEST(Transform, WorldPoseFollowsHierarchyAndSurvivesReparenting) {
    Runtime runtime;
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->GetTransform());
    parent->GetTransform().Position({1, 0, 0});
    parent->GetTransform().EulerAngles({0, 90, 0});
    parent->GetTransform().LocalScale({2, 2, 2});
    child->GetTransform().LocalPosition({0, 0, 1});
    // The offset (0,0,1) is scaled to (0,0,2), turned to (2,0,0), then moved by the parent's
    // (1,0,0).
    ExpectNear(child->GetTransform().Position(), {3, 0, 0});

    child->GetTransform().SetParent(nullptr);
    ExpectNear(child->GetTransform().Position(), {3, 0, 0});
    // Detaching keeps the world pose by default, so the lost parent scale of 2 moves into the
    // local scale.
    ExpectNear(child->GetTransform().LocalScale(), {2, 2, 2});
    // Passing false keeps the local values instead, so the child moves in the world, here to
    // (1,0,-6).
    child->GetTransform().SetParent(&parent->GetTransform(), false);
    ExpectNear(child->GetTransform().LocalPosition(), {3, 0, 0});
    EXPECT_EQ(parent->GetTransform().Find("child"), &child->GetTransform());
    EXPECT_EQ(GameObject::Find("parent/child"), child);
    EXPECT_EQ(child->Path(), "parent/child");
}

TEST(Transform, SiblingOrder) {
    Runtime runtime;
    GameObject* root = GameObject::Create("root");
    for (const char* name : {"a", "b", "c"})
        GameObject::Create(name, &root->GetTransform());
    Transform* c = root->GetTransform().Find("c");
    c->SetAsFirstSibling();
    EXPECT_EQ(root->GetTransform().GetChild(0), c);
    // Moving c to the front shifts a from index 0 to 1.
    EXPECT_EQ(root->GetTransform().Find("a")->GetSiblingIndex(), 1);
    c->SetAsLastSibling();
    EXPECT_EQ(c->GetSiblingIndex(), 2);
}

} // namespace
