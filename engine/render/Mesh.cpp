#include "engine/render/Mesh.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A point of a profile swept around the y axis: radius and height, and the outward normal in
// the (radial, y) plane.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;
};

class MeshBuilder {
  public:
    uint32_t Add(const glm::vec3& position, const glm::vec3& normal) {
        m_vertices.push_back({position, glm::normalize(normal)});
        return static_cast<uint32_t>(m_vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) { m_indices.insert(m_indices.end(), {a, b, c}); }
    // Corners counter-clockwise seen from outside.
    void Quad(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
              const glm::vec3& normal) {
        const uint32_t a = Add(p0, normal), b = Add(p1, normal), c = Add(p2, normal), d = Add(p3, normal);
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    void Tri(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& normal) {
        Triangle(Add(p0, normal), Add(p1, normal), Add(p2, normal));
    }

    // Sweeps the profile (listed bottom to top) once around the y axis as one smooth strip.
    // Angle t maps to (cos t, 0, -sin t): with rings ordered upwards that winds outwards.
    void Lathe(const std::vector<ProfilePoint>& profile, int segments) {
        const uint32_t first = static_cast<uint32_t>(m_vertices.size());
        const uint32_t ringSize = static_cast<uint32_t>(segments + 1);
        for (size_t k = 0; k < profile.size(); ++k) {
            const ProfilePoint& point = profile[k];
            for (int s = 0; s <= segments; ++s) {
                const glm::vec3 radial = Radial(s, segments);
                // A pole vertex serves one triangle, so its normal faces that triangle's middle
                // (a cone's tip would otherwise shade in a swirl).
                const float shift = point.radius > 0 ? 0.0f : k == 0 ? 0.5f : -0.5f;
                const glm::vec3 facing =
                    RadialAt((static_cast<float>(s) + shift) / static_cast<float>(segments));
                Add(radial * point.radius + glm::vec3(0, point.y, 0),
                    facing * point.normal.x + glm::vec3(0, point.normal.y, 0));
            }
        }
        for (size_t k = 0; k + 1 < profile.size(); ++k) {
            const uint32_t lower = first + static_cast<uint32_t>(k) * ringSize;
            const uint32_t upper = lower + ringSize;
            for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
                const uint32_t a = lower + s, b = lower + s + 1, c = upper + s + 1, d = upper + s;
                // A ring of radius 0 is a pole: one of the quad's triangles has no area there.
                if (profile[k].radius > 0)
                    Triangle(a, b, c);
                if (profile[k + 1].radius > 0)
                    Triangle(a, c, d);
            }
        }
    }

    // A flat disc at height y facing up (+y) or down.
    void Cap(float y, float radius, bool up, int segments) {
        const glm::vec3 normal(0, up ? 1.0f : -1.0f, 0);
        const uint32_t centre = Add({0, y, 0}, normal);
        const uint32_t first = static_cast<uint32_t>(m_vertices.size());
        for (int s = 0; s <= segments; ++s)
            Add(Radial(s, segments) * radius + glm::vec3(0, y, 0), normal);
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            if (up)
                Triangle(centre, first + s, first + s + 1);
            else
                Triangle(centre, first + s + 1, first + s);
        }
    }

    static glm::vec3 Radial(int step, int steps) {
        return RadialAt(static_cast<float>(step) / static_cast<float>(steps));
    }
    // turns: 0 ... 1 once around
    static glm::vec3 RadialAt(float turns) {
        const float angle = glm::two_pi<float>() * turns;
        return {std::cos(angle), 0, -std::sin(angle)};
    }

    Mesh Build() { return Mesh(std::move(m_vertices), std::move(m_indices)); }

  private:
    std::vector<MeshVertex> m_vertices;
    std::vector<uint32_t> m_indices;
};

// Quarter-circle profile points from angle phi0 to phi1 (radians, 0 = equator), an ellipse with
// radial radius rx and vertical radius ry centred at height cy.
void AppendArc(std::vector<ProfilePoint>& profile, float phi0, float phi1, int steps, float rx, float ry,
               float cy) {
    for (int i = 0; i <= steps; ++i) {
        const float phi = phi0 + (phi1 - phi0) * static_cast<float>(i) / static_cast<float>(steps);
        const float c = std::cos(phi), s = std::sin(phi);
        // Exact zero at the poles keeps them degenerate rings.
        const float radius = std::abs(c) < 1e-6f ? 0.0f : rx * c;
        // The normal of a stretched circle is the circle's normal scaled by the inverse stretch.
        profile.push_back({radius, cy + ry * s, glm::normalize(glm::vec2(c / rx, s / ry))});
    }
}

} // namespace

Bounds Mesh::GetBounds() const {
    Bounds bounds;
    for (const MeshVertex& vertex : m_vertices)
        bounds.Encapsulate(vertex.position);
    return bounds;
}

Mesh Mesh::Box() {
    MeshBuilder builder;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec3 n = axes[axis] * sign;
            const glm::vec3 u = axes[(axis + 1) % 3];
            const glm::vec3 v = glm::cross(n, u); // cross(u, v) == n keeps the winding outward
            const glm::vec3 c = n * 0.5f;
            builder.Quad(c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f, c + u * 0.5f + v * 0.5f,
                         c - u * 0.5f + v * 0.5f, n);
        }
    }
    return builder.Build();
}

Mesh Mesh::Sphere(int segments, int rings) {
    std::vector<ProfilePoint> profile;
    AppendArc(profile, -glm::half_pi<float>(), glm::half_pi<float>(), rings, 0.5f, 0.5f, 0);
    MeshBuilder builder;
    builder.Lathe(profile, segments);
    return builder.Build();
}

Mesh Mesh::Cylinder(int segments) {
    MeshBuilder builder;
    builder.Lathe({{0.5f, -0.5f, {1, 0}}, {0.5f, 0.5f, {1, 0}}}, segments);
    builder.Cap(0.5f, 0.5f, true, segments);
    builder.Cap(-0.5f, 0.5f, false, segments);
    return builder.Build();
}

Mesh Mesh::Cone(int segments) {
    // Side slope: one unit up for half a unit in; the normal leans out by the same ratio.
    const glm::vec2 normal = glm::normalize(glm::vec2(1.0f, 0.5f));
    MeshBuilder builder;
    builder.Lathe({{0.5f, -0.5f, normal}, {0.0f, 0.5f, normal}}, segments);
    builder.Cap(-0.5f, 0.5f, false, segments);
    return builder.Build();
}

Mesh Mesh::Capsule(int segments, int capRings) {
    std::vector<ProfilePoint> profile;
    AppendArc(profile, -glm::half_pi<float>(), 0, capRings, 0.5f, 0.25f, -0.25f);
    AppendArc(profile, 0, glm::half_pi<float>(), capRings, 0.5f, 0.25f, 0.25f);
    MeshBuilder builder;
    builder.Lathe(profile, segments);
    return builder.Build();
}

Mesh Mesh::Torus(int segments, int sides) {
    const float ring = kTorusRingRadius, tube = kTorusTubeRadius;
    const float stretch = 0.5f / tube; // the tube's height fills the unit box
    MeshBuilder builder;
    const uint32_t columns = static_cast<uint32_t>(sides + 1);
    for (int s = 0; s <= segments; ++s) {
        const glm::vec3 radial = MeshBuilder::Radial(s, segments);
        for (int t = 0; t <= sides; ++t) {
            // t = 0 is the outer equator; increasing t goes up over the top first.
            const float phi = glm::two_pi<float>() * static_cast<float>(t) / static_cast<float>(sides);
            const float c = std::cos(phi), sn = std::sin(phi);
            builder.Add(radial * (ring + tube * c) + glm::vec3(0, tube * sn * stretch, 0),
                        radial * c + glm::vec3(0, sn / stretch, 0));
        }
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        for (uint32_t t = 0; t < static_cast<uint32_t>(sides); ++t) {
            const uint32_t a = s * columns + t, b = (s + 1) * columns + t;
            builder.Triangle(a, b, b + 1);
            builder.Triangle(a, b + 1, a + 1);
        }
    }
    return builder.Build();
}

Mesh Mesh::Wedge() {
    MeshBuilder builder;
    const float h = 0.5f;
    builder.Quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0}); // bottom
    builder.Quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1}); // high back
    builder.Quad({-h, -h, h}, {h, -h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 1});    // slope
    builder.Tri({h, -h, -h}, {h, h, -h}, {h, -h, h}, {1, 0, 0});
    builder.Tri({-h, -h, -h}, {-h, -h, h}, {-h, h, -h}, {-1, 0, 0});
    return builder.Build();
}

} // namespace engine
