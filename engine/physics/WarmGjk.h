#pragma once

#include <LinearMath/btTransform.h>

class btConvexShape;

namespace engine {

// The distance between two convex shapes by GJK, started from the simplex the same pair ended
// with the step before (its support points, carried along with the shapes). Bullet's own
// detector starts from scratch every time, about six rounds for two items in a pile; a pair that
// moved a little since usually needs one or two. The answer is Bullet's: closest points on the
// margin-rounded shapes and their signed distance. Shapes whose cores overlap need a
// penetration depth, which is left to Bullet's routine.
class WarmGjk {
  public:
    enum class Outcome {
        Apart,   // farther apart than the distance asked about
        Near,    // closer: the contact is filled in
        Overlap, // the cores overlap, or the search got nowhere: ask Bullet
    };
    struct Contact {
        btVector3 normalOnB{0, 0, 0}; // unit, from b towards a
        btVector3 pointOnB{0, 0, 0};  // on b's rounded surface
        btScalar distance = 0;        // between the rounded surfaces, negative when they overlap
        int rounds = 0;               // support searches made
    };
    // What a pair keeps from one search to the next.
    struct Memory {
        btVector3 axis{0, 0, 0}; // the last separating axis, from b towards a
        btVector3 onA[3];        // the last simplex's support points, in each shape's own frame
        btVector3 onB[3];
        int count = 0;
    };

    static Outcome Closest(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                           const btTransform& poseB, btScalar maxDistance, Memory& memory, Contact& contact);

  private:
    static Outcome Search(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                          const btTransform& poseB, btScalar maxDistance, Memory& memory, Contact& contact);
};

} // namespace engine
