#include "engine/resources/ItemTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/ComponentRegistry.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace engine {

namespace {

std::optional<glm::vec3> ReadVec3(const nlohmann::json& value) {
    if (!value.is_array() || value.size() != 3)
        return std::nullopt;
    glm::vec3 result;
    for (int i = 0; i < 3; ++i) {
        if (!value[i].is_number())
            return std::nullopt;
        result[i] = value[i].get<float>();
    }
    return result;
}

// The hull points of a built-in shape, made once per shape.
std::shared_ptr<const std::vector<glm::vec3>> ShapePoints(const std::string& shape) {
    static std::map<std::string, std::shared_ptr<const std::vector<glm::vec3>>> cache;
    auto& points = cache[shape];
    if (!points)
        points = std::make_shared<const std::vector<glm::vec3>>(MeshLibrary::HullPoints(shape));
    return points;
}

// A sphere, cylinder or capsule only keeps its own collider when scaled evenly across its round axes.
bool RoundEnough(const ItemTemplate::Part& part) {
    const glm::vec3 s = part.size;
    if (part.shape == "sphere")
        return std::abs(s.x - s.y) < 1e-3f && std::abs(s.y - s.z) < 1e-3f;
    return std::abs(s.x - s.z) < 1e-3f;
}

void AddPartCollider(GameObject& object, const ItemTemplate::Part& part) {
    const std::string& shape = part.shape;
    if (shape == "capsule" && RoundEnough(part) && part.size.y >= part.size.x) {
        // Scaling a capsule would flatten its rounded ends: it gets an unscaled object of its own.
        GameObject* holder = GameObject::Create("capsule", object.GetTransform().Parent());
        holder->GetTransform().LocalPosition(part.offset);
        holder->GetTransform().LocalEulerAngles(part.rotation);
        auto* collider = holder->AddComponent<CapsuleCollider>();
        collider->Radius(part.size.x / 2);
        collider->Height(part.size.y);
        collider->Direction(1);
        return;
    }
    // Child colliders are unit-sized: the part's scale carries its size.
    if (shape == "box") {
        object.AddComponent<BoxCollider>()->Size(glm::vec3(1));
    } else if (shape == "sphere" && RoundEnough(part)) {
        object.AddComponent<SphereCollider>()->Radius(0.5f);
    } else if (shape == "cylinder" && RoundEnough(part)) {
        auto* collider = object.AddComponent<CylinderCollider>();
        collider->Radius(0.5f);
        collider->Height(1);
    } else if (shape == "cone" && RoundEnough(part)) {
        auto* collider = object.AddComponent<ConeCollider>();
        collider->Radius(0.5f);
        collider->Height(1);
    } else if (shape == "torus" && RoundEnough(part)) {
        // A ring's hull is a disc with rounded rims: a cylinder as wide and as thick is within
        // a few millimetres of it and far cheaper to collide.
        auto* collider = object.AddComponent<CylinderCollider>();
        collider->Radius(Mesh::kTorusRingRadius + Mesh::kTorusTubeRadius);
        collider->Height(2 * Mesh::kTorusTubeRadius);
    } else {
        object.AddComponent<MeshCollider>()->SetSharedConvexPoints(ShapePoints(shape));
    }
}

std::vector<glm::vec3> AllHullPoints(const std::vector<ItemTemplate::Part>& parts) {
    std::vector<glm::vec3> points;
    for (const auto& part : parts) {
        const glm::quat rotation = Transform::EulerToQuat(part.rotation);
        for (const glm::vec3& p : *ShapePoints(part.shape))
            points.push_back(part.offset + rotation * (p * part.size));
    }
    return points;
}

} // namespace

std::optional<glm::vec4> ParseColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9)
        return std::nullopt;
    if (text[0] != '#')
        return std::nullopt;
    glm::vec4 color{1};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned value = 0;
        const char* begin = text.data() + 1 + i * 2;
        auto [end, error] = std::from_chars(begin, begin + 2, value, 16);
        if (error != std::errc{} || end != begin + 2)
            return std::nullopt;
        color[static_cast<int>(i)] = static_cast<float>(value) / 255.0f;
    }
    return color;
}

std::optional<ItemTemplate> ItemTemplate::Parse(const nlohmann::json& json, const std::string& file) {
    auto fault = [&file](const std::string& field, const std::string& problem) {
        Log::Error("Item template {}: {} {}", file, field, problem);
    };
    if (!json.is_object()) {
        fault("(root)", "is not a JSON object");
        return std::nullopt;
    }
    ItemTemplate result;
    result.name = json.value("name", std::string());
    if (result.name.empty()) {
        const size_t slash = file.find_last_of('/');
        result.name = slash == std::string::npos ? file : file.substr(slash + 1);
    }
    if (json.contains("scale")) {
        if (!json["scale"].is_number() || json["scale"].get<float>() <= 0)
            fault("scale", "must be a positive number; using 1");
        else
            result.scale = json["scale"].get<float>();
    }
    if (json.contains("mass") && json["mass"].is_number() && json["mass"].get<float>() > 0)
        result.mass = json["mass"].get<float>();
    result.isStatic = json.value("static", false);
    const std::string collider = json.value("collider", std::string("compound"));
    if (collider == "compound")
        result.collider = ColliderKind::Compound;
    else if (collider == "hull")
        result.collider = ColliderKind::Hull;
    else if (collider == "sphere")
        result.collider = ColliderKind::Sphere;
    else if (collider == "none")
        result.collider = ColliderKind::None;
    else
        fault("collider", "'" + collider + "' is not compound, hull, sphere or none; using compound");

    const auto parts = json.find("parts");
    if (parts == json.end() || !parts->is_array()) {
        fault("parts", "is missing or not a list");
        return std::nullopt;
    }
    for (size_t i = 0; i < parts->size(); ++i) {
        const auto& entry = (*parts)[i];
        const std::string field = "parts[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            fault(field, "is not an object; part left out");
            continue;
        }
        Part part;
        part.shape = entry.value("shape", std::string());
        if (!MeshLibrary::IsBuiltIn(part.shape)) {
            fault(field + ".shape", "'" + part.shape + "' is not a known shape; part left out");
            continue;
        }
        auto size = entry.contains("size") ? ReadVec3(entry["size"]) : std::optional<glm::vec3>(glm::vec3(1));
        if (!size || glm::any(glm::lessThanEqual(*size, glm::vec3(0)))) {
            fault(field + ".size", "must be three positive numbers; part left out");
            continue;
        }
        part.size = *size;
        if (entry.contains("offset")) {
            if (auto offset = ReadVec3(entry["offset"]))
                part.offset = *offset;
            else
                fault(field + ".offset", "must be three numbers; using 0,0,0");
        }
        if (entry.contains("rotation")) {
            if (auto rotation = ReadVec3(entry["rotation"]))
                part.rotation = *rotation;
            else
                fault(field + ".rotation", "must be three numbers; using 0,0,0");
        }
        if (entry.contains("color")) {
            auto color = entry["color"].is_string() ? ParseColor(entry["color"].get<std::string>()) : std::nullopt;
            if (color)
                part.color = *color;
            else
                fault(field + ".color", "must be \"#rrggbb\" or \"#rrggbbaa\"; using white");
        }
        result.parts.push_back(part);
    }
    if (result.parts.empty()) {
        fault("parts", "has no usable part; template refused");
        return std::nullopt;
    }
    if (result.collider == ColliderKind::Hull) {
        result.hullPoints = std::make_shared<const std::vector<glm::vec3>>(AllHullPoints(result.parts));
    } else if (result.collider == ColliderKind::Sphere) {
        for (const glm::vec3& p : AllHullPoints(result.parts))
            result.sphereRadius = std::max(result.sphereRadius, glm::length(p));
    }
    if (auto components = json.find("components"); components != json.end() && components->is_array()) {
        for (size_t i = 0; i < components->size(); ++i) {
            const auto& entry = (*components)[i];
            if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
                fault("components[" + std::to_string(i) + "]", "needs a \"name\"; left out");
                continue;
            }
            result.components.push_back({entry["name"].get<std::string>(), entry.value("fields", nlohmann::json::object())});
        }
    }
    return result;
}

GameObject* ItemTemplate::Instantiate(Transform* parent) const {
    GameObject* root = GameObject::Create(name, parent);
    root->GetTransform().LocalScale(glm::vec3(scale));
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part& part = parts[i];
        GameObject* child = GameObject::Create("part" + std::to_string(i), &root->GetTransform());
        child->GetTransform().LocalPosition(part.offset);
        child->GetTransform().LocalEulerAngles(part.rotation);
        child->GetTransform().LocalScale(part.size);
        child->AddComponent<MeshRenderer>(part.shape, part.color);
        if (collider == ColliderKind::Compound)
            AddPartCollider(*child, part);
    }
    if (collider == ColliderKind::Hull) {
        if (!hullPoints)
            root->AddComponent<MeshCollider>()->SetConvexPoints(AllHullPoints(parts));
        else
            root->AddComponent<MeshCollider>()->SetSharedConvexPoints(hullPoints);
    } else if (collider == ColliderKind::Sphere) {
        float radius = sphereRadius;
        if (!(radius > 0))
            for (const glm::vec3& p : AllHullPoints(parts))
                radius = std::max(radius, glm::length(p));
        root->AddComponent<SphereCollider>()->Radius(radius);
    }
    if (!isStatic && collider != ColliderKind::None)
        root->AddComponent<Rigidbody>()->Mass(mass);
    for (const auto& spec : components)
        ComponentRegistry::Instance().Create(spec.name, *root, spec.fields);
    return root;
}

void ItemTemplate::InstallSource(Resources& resources) {
    resources.AddTemplateSource([](std::string_view path, const Resources& from) -> std::optional<TemplateFactory> {
        const std::filesystem::path file = from.FullPath(path, ".json");
        if (file.empty() || !std::filesystem::exists(file))
            return std::nullopt;
        auto text = from.LoadText(path);
        if (!text)
            return std::nullopt;
        const auto json = nlohmann::json::parse(*text, nullptr, false);
        if (json.is_discarded()) {
            Log::Error("Item template {}: not valid JSON", path);
            return std::nullopt;
        }
        if (!json.is_object() || !json.contains("parts"))
            return std::nullopt;
        auto parsed = Parse(json, std::string(path));
        if (!parsed)
            return std::nullopt;
        return TemplateFactory([tmpl = std::move(*parsed)](Transform* parent) { return tmpl.Instantiate(parent); });
    });
}

} // namespace engine
