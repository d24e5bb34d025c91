/*
 * Checks the built-in shapes in three ways: as drawn surfaces, as named entries of a library and
 * as point sets for physics hulls. The surface test walks each mesh's triangles, gathering edges
 * and signed volume as it goes. The hull test runs each point through a formula for its shape.
 * Both expect shapes that fill the box from -0.5 to 0.5, and both compare positions through the
 * same rounded key.
 */
#include "engine/render/Mesh.h"
#include "engine/render/MeshLibrary.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>

using namespace engine;

namespace {

using PositionKey = std::array<long, 3>;

// Rounds to steps of 1e-4, so 0.5 and 0.50001 both give 5000. Vertices that share a place but have
// different normals, as at a hard edge, count as one point, and so do 0 and -0.
PositionKey Key(const glm::vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// One row per built-in shape. The built volume may differ from the ideal by 8 percent: a sphere,
// 0.524, passes from about 0.482 to 0.565.
struct ShapeCase {
    std::string_view shape;
    double volume; // of the ideal shape filling the unit box
};

// Volumes: sphere pi/6; cylinder pi/4; cone pi/12; capsule (radius 0.5, length 2 squeezed to 1)
// (pi/4 + pi/6) / 2; torus 2 pi^2 R r^2 stretched by 0.5/r; wedge half the box.
const ShapeCase kShapes[] = {
    {"box", 1.0},
    {"sphere", glm::pi<double>() / 6},
    {"cylinder", glm::pi<double>() / 4},
    {"cone", glm::pi<double>() / 12},
    {"capsule", (glm::pi<double>() / 4 + glm::pi<double>() / 6) / 2},
    {"torus", 2 * glm::pi<double>() * glm::pi<double>() / 3 / 36 * 3},
    {"wedge", 0.5},
};

TEST(Mesh, EveryShapeIsAClosedOutwardSurfaceFillingTheUnitBox) {
    // A shape added to the library without a row in the table fails here.
    ASSERT_EQ(std::size(kShapes), MeshLibrary::BuiltInShapes().size());
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(std::string(c.shape));
        const Mesh mesh = MeshLibrary::BuildShape(c.shape);
        ASSERT_GT(mesh.TriangleCount(), 0u);
        ASSERT_EQ(mesh.Indices().size() % 3, 0u);

        const Bounds bounds = mesh.GetBounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(bounds.min[axis], -0.5f, 1e-5f) << "axis " << axis;
            EXPECT_NEAR(bounds.max[axis], 0.5f, 1e-5f) << "axis " << axis;
        }
        for (const MeshVertex& vertex : mesh.Vertices())
            ASSERT_NEAR(glm::length(vertex.normal), 1.0f, 1e-4f);

        // Each edge, by position, is walked once in each direction by its two triangles: the
        // surface is closed and consistently wound. The divergence theorem then gives the volume,
        // positive only when the winding faces out.
        std::map<std::pair<PositionKey, PositionKey>, int> edges;
        // Kept in double, since the sum adds many small terms of either sign.
        double volume = 0;
        const auto& v = mesh.Vertices();
        const auto& index = mesh.Indices();
        for (size_t t = 0; t < index.size(); t += 3) {
            // Checked before the indices are used to read vertices.
            ASSERT_LT(std::max({index[t], index[t + 1], index[t + 2]}), v.size());
            const MeshVertex &a = v[index[t]], &b = v[index[t + 1]], &cc = v[index[t + 2]];
            // Its length is twice the triangle's area and its direction follows the winding.
            const glm::vec3 face = glm::cross(b.position - a.position, cc.position - a.position);
            ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
            // Smooth normals lean with the face they belong to.
            EXPECT_GT(glm::dot(face, a.normal + b.normal + cc.normal), 0.0f) << "triangle " << t / 3;
            // Signed volume of the tetrahedron between the triangle and the origin. Half a face of
            // the unit box has area 0.5 at height 0.5, which gives 1/12, and twelve such triangles
            // add up to 1.
            volume += glm::dot(glm::dvec3(a.position),
                               glm::cross(glm::dvec3(b.position), glm::dvec3(cc.position))) /
                      6;
            const PositionKey keys[3] = {Key(a.position), Key(b.position), Key(cc.position)};
            // The modulo closes the loop: the third edge runs from corner 2 back to corner 0.
            for (int e = 0; e < 3; ++e)
                ++edges[{keys[e], keys[(e + 1) % 3]}];
        }
        // A hole leaves an edge with no reverse, and a flipped triangle makes the two counts
        // differ or the reverse go missing.
        for (const auto& [edge, count] : edges) {
            auto reverse = edges.find({edge.second, edge.first});
            ASSERT_NE(reverse, edges.end()) << "open edge";
            EXPECT_EQ(reverse->second, count);
        }
        // Flat facets cut a few percent off the round shapes.
        EXPECT_NEAR(volume, c.volume, c.volume * 0.08);
    }
}

TEST(MeshLibrary, FindsShapesByNameOnceAndKeepsAddedMeshesApart) {
    // A library of its own instead of the shared instance, so the count below covers this test's
    // lookups only.
    MeshLibrary library;
    const MeshId box = library.Find("box");
    ASSERT_NE(box, kNoMesh);
    EXPECT_EQ(library.Find("Box"), box);
    EXPECT_EQ(library.Find("cube"), box);
    EXPECT_NE(library.Find("sphere"), box);
    // Three spellings of the box and one sphere make two entries: an alias or a change of case
    // adds none.
    EXPECT_EQ(library.Count(), 2);
    EXPECT_EQ(library.Find("blob"), kNoMesh);

    const MeshId custom = library.Add("Ramp", Mesh::Wedge());
    ASSERT_NE(custom, kNoMesh);
    EXPECT_EQ(library.Find("ramp"), custom);
    // The name is kept in lower case, however it was given to Add.
    EXPECT_EQ(library.NameOf(custom), "ramp");
    EXPECT_EQ(library.Add("ramp", Mesh::Box()), kNoMesh);
    // A built-in name is refused as well, whatever its case.
    EXPECT_EQ(library.Add("Sphere", Mesh::Box()), kNoMesh);
    EXPECT_EQ(library.Get(custom).TriangleCount(), Mesh::Wedge().TriangleCount());
    // The reference is held across the next Add, and reading it afterwards needs storage that
    // doesn't move its elements.
    const Mesh& sphere = library.Get(library.Find("sphere"));
    library.Add("another", Mesh::Box());
    EXPECT_GT(sphere.TriangleCount(), 0u) << "meshes stay put as the library grows";
}

TEST(MeshLibrary, HullPointsLieOnTheShapeAndSpanIt) {
    const auto near = [](float a, float b) { return std::abs(a - b) < 1e-4f; };
    const float ring = Mesh::kTorusRingRadius, tube = Mesh::kTorusTubeRadius;
    // The lambdas capture by reference; near, ring and tube are declared first and so outlive the
    // map.
    const std::map<std::string_view, std::function<bool(glm::vec3)>> onSurface = {
        {"box",
         [&](glm::vec3 p) {
             return near(std::abs(p.x), 0.5f) && near(std::abs(p.y), 0.5f) && near(std::abs(p.z), 0.5f);
         }},
        {"sphere", [&](glm::vec3 p) { return near(glm::length(p), 0.5f); }},
        {"cylinder",
         [&](glm::vec3 p) {
             const float r = std::hypot(p.x, p.z);
             // Points sit at the height of an end cap, either on its rim or at its centre.
             return near(std::abs(p.y), 0.5f) && (near(r, 0.5f) || near(r, 0));
         }},
        {"cone",
         [&](glm::vec3 p) {
             const float r = std::hypot(p.x, p.z);
             // On the axis a point is the tip or the base's centre; off the axis it must lie on
             // the base's rim.
             return near(r, 0) ? near(std::abs(p.y), 0.5f) : near(p.y, -0.5f) && near(r, 0.5f);
         }},
        {"capsule",
         [&](glm::vec3 p) {
             // The ends are half balls squeezed to a height of 0.25, so r and y are scaled to make
             // them round again. The top (0, 0.5, 0) gives r = 0, y = 1; a side point at height
             // 0.1 gives r = 1, y = 0.
             const float r = std::hypot(p.x, p.z) / 0.5f, y = std::max(std::abs(p.y) - 0.25f, 0.0f) / 0.25f;
             return near(r * r + y * y, 1);
         }},
        {"torus",
         [&](glm::vec3 p) {
             // Scaling y by tube / 0.5 undoes the vertical stretch, so y = 0.5 becomes the tube's
             // radius. Points on the side facing the hole are turned down, since they lie inside
             // the convex hull.
             const float radial = std::hypot(p.x, p.z) - ring, y = p.y * tube / 0.5f;
             return near(radial * radial + y * y, tube * tube) && radial >= -1e-4f;
         }},
        {"wedge",
         [&](glm::vec3 p) {
             const bool corner =
                 near(std::abs(p.x), 0.5f) && near(std::abs(p.y), 0.5f) && near(std::abs(p.z), 0.5f);
             // Drops the two box corners at the top of the +z side, which leaves six.
             return corner && !(near(p.y, 0.5f) && near(p.z, 0.5f));
         }},
    };
    ASSERT_EQ(onSurface.size(), MeshLibrary::BuiltInShapes().size());
    for (const auto& [shape, test] : onSurface) {
        SCOPED_TRACE(std::string(shape));
        const std::vector<glm::vec3> points = MeshLibrary::HullPoints(shape);
        ASSERT_GE(points.size(), 6u);
        EXPECT_LE(points.size(), 100u) << "physics wants small hulls";
        Bounds span;
        for (const glm::vec3& p : points) {
            EXPECT_TRUE(test(p)) << p.x << ", " << p.y << ", " << p.z;
            span.Encapsulate(p);
        }
        // Lying on the surface isn't enough: points bunched on one side would pass the formula but
        // not reach both ends of each axis.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(span.min[axis], -0.5f, 1e-4f) << "axis " << axis;
            EXPECT_NEAR(span.max[axis], 0.5f, 1e-4f) << "axis " << axis;
        }
        std::map<PositionKey, int> seen;
        for (const glm::vec3& p : points)
            EXPECT_EQ(++seen[Key(p)], 1) << "duplicate point";
    }
    EXPECT_EQ(MeshLibrary::HullPoints("box").size(), 8u);
    EXPECT_EQ(MeshLibrary::HullPoints("wedge").size(), 6u);
    // An unknown name gives no points at all, not those of a box.
    EXPECT_TRUE(MeshLibrary::HullPoints("blob").empty());
}

} // namespace
