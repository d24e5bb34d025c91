/*
 * Keeps each transform's local position, rotation and scale as the source of truth and derives
 * world values through the parent chain. World-space setters first convert their input to the
 * parent's space, then store it as a local value. MarkDirty then invalidates the cached matrix of
 * the whole subtree, and LocalToWorld rebuilds it on the next read, parents first. Code that
 * changes a local value must end in MarkDirty, or descendants keep a stale matrix.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Maps an angle into [0, 360): -90 gives 270, while -0.00001 lands next to 360 and snaps to 0, so
// rounding noise does not read as a full turn.
float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0)
        wrapped += 360.0f;
    return wrapped >= 359.9999f ? 0.0f : wrapped;
}
} // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Parenting under itself or a descendant would close a loop, and the upward walks in IsChildOf
    // and Root would not end.
    if (parent == m_parent || parent == this || (parent && parent->IsChildOf(this)))
        return;
    // The world pose is read before Reparent, because afterwards it would be computed through the
    // new parent.
    const glm::vec3 position = Position();
    const glm::quat rotation = Rotation();
    const glm::vec3 scale = LossyScale();
    GetGameObject().Reparent(parent);
    if (worldPositionStays) {
        Position(position);
        Rotation(rotation);
        const glm::vec3 parentScale = m_parent ? m_parent->LossyScale() : glm::vec3(1);
        // Division is per axis: world scale 2 under a parent of scale 4 stores 0.5.
        m_localScale = scale / parentScale;
    }
    MarkDirty();
}

int Transform::GetSiblingIndex() const {
    if (!m_parent)
        return GetGameObject().RootIndex();
    auto it = std::find(m_parent->m_children.begin(), m_parent->m_children.end(), this);
    return static_cast<int>(it - m_parent->m_children.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) {
        GetGameObject().RootIndex(index);
        return;
    }
    auto& siblings = m_parent->m_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // The index counts the siblings left after removal: in [A, B, C], moving A to 1 gives [B, A,
    // C]. Clamping lets SetAsLastSibling pass a huge index.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first child with a matching name is final: if two are called "a" and only the second
        // holds "b", "a/b" gives null.
        for (Transform* child : current->m_children) {
            if (child->Name() == name) {
                next = child;
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this transform, which counts as not found.
    return const_cast<Transform*>(current == this ? nullptr : current);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // The walk starts at this, so a transform counts as its own child.
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor)
            return true;
    return false;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->m_parent)
        t = t->m_parent;
    return t;
}

void Transform::LocalPosition(const glm::vec3& position) {
    m_localPosition = position;
    MarkDirty();
}

void Transform::LocalRotation(const glm::quat& rotation) {
    // Normalizing keeps rounding errors from building up over repeated Rotate calls.
    m_localRotation = glm::normalize(rotation);
    MarkDirty();
}

void Transform::LocalScale(const glm::vec3& scale) {
    m_localScale = scale;
    MarkDirty();
}

glm::vec3 Transform::LocalEulerAngles() const {
    return QuatToEuler(m_localRotation);
}
void Transform::LocalEulerAngles(const glm::vec3& degrees) {
    LocalRotation(EulerToQuat(degrees));
}

glm::vec3 Transform::Position() const {
    return glm::vec3(LocalToWorld()[3]);
}

void Transform::Position(const glm::vec3& position) {
    LocalPosition(m_parent ? m_parent->InverseTransformPoint(position) : position);
}

glm::quat Transform::Rotation() const {
    return m_parent ? m_parent->Rotation() * m_localRotation : m_localRotation;
}

void Transform::Rotation(const glm::quat& rotation) {
    LocalRotation(m_parent ? glm::inverse(m_parent->Rotation()) * rotation : rotation);
}

glm::vec3 Transform::EulerAngles() const {
    return QuatToEuler(Rotation());
}
void Transform::EulerAngles(const glm::vec3& degrees) {
    Rotation(EulerToQuat(degrees));
}

glm::vec3 Transform::LossyScale() const {
    // A per-axis product that ignores rotation, so it is only approximate below a rotated parent
    // with uneven scale.
    return m_parent ? m_parent->LossyScale() * m_localScale : m_localScale;
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    // One pass over the children instead of two: a moving body sets both every step.
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(position) : position;
    m_localRotation = glm::normalize(m_parent ? glm::inverse(m_parent->Rotation()) * rotation : rotation);
    MarkDirty();
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    LocalRotation(m_localRotation * EulerToQuat(eulerDegrees));
}

const glm::mat4& Transform::LocalToWorld() const {
    if (m_worldDirty) {
        glm::mat4 local = glm::translate(glm::mat4(1), m_localPosition) * glm::mat4_cast(m_localRotation) *
                          glm::scale(glm::mat4(1), m_localScale);
        m_world = m_parent ? m_parent->LocalToWorld() * local : local;
        m_worldDirty = false;
    }
    return m_world;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& point) const {
    return glm::vec3(LocalToWorld() * glm::vec4(point, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const {
    return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(point, 1));
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& direction) const {
    return glm::inverse(Rotation()) * direction;
}

// Visits children even when already dirty, so each change still advances every descendant's
// version.
void Transform::MarkDirty() {
    ++m_version;
    m_worldDirty = true;
    for (Transform* child : m_children)
        child->MarkDirty();
}

glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // QuatToEuler assumes this product order, so the two must change together.
    return qy * qx * qz;
}

glm::vec3 Transform::QuatToEuler(const glm::quat& rotation) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // m[col][row]; the matrix is Ry * Rx * Rz.
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same axis, so z is set to 0 and y
        // takes the combined turn: (90, 30, 10) comes back as (90, 20, 0), the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

} // namespace engine
