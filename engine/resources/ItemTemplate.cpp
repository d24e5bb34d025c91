/*
 * Turns a JSON description of an object into a checked template, and that template into objects in
 * the scene. Load reads the text and hands it to Parse, which gathers faults instead of stopping
 * at the first and works out the collider data that depends on all parts. Instantiate then builds
 * a root, a scaled child for each part, the colliders, the body and the named components.
 * InstallSource joins the two halves: it gives Resources a factory that holds the parsed template
 * and calls Instantiate.
 */
#include "engine/resources/ItemTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/ComponentRegistry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace engine {

namespace {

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
    // A sphere needs all three sizes equal. For the other shapes y is the round axis, so {2, 5, 2}
    // passes for a cylinder but not for a sphere.
    if (part.shape == "sphere")
        return std::abs(s.x - s.y) < 1e-3f && std::abs(s.y - s.z) < 1e-3f;
    return std::abs(s.x - s.z) < 1e-3f;
}

// Gives one part of a compound its collider. A round shape that the part's scale would distort
// gets the shape's hull points instead, stretched by that same scale.
void AddPartCollider(GameObject& object, const ItemTemplate::Part& part) {
    const std::string& shape = part.shape;
    // A capsule lower than it is wide has no room for two round ends, so it falls through to the
    // hull. A size of {1, 3, 1} gives radius 0.5 and height 3.
    if (shape == "capsule" && RoundEnough(part) && part.size.y >= part.size.x) {
        // Scaling a capsule would flatten its rounded ends: it gets an unscaled object of its own.
        GameObject* holder = GameObject::Create("capsule", object.GetTransform().Parent());
        // The holder sits beside the part under the root, so it must repeat the part's offset and
        // rotation; its scale is left alone because radius and height already carry the size.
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

// Collects the hull points of all parts in the root's space. Each point is scaled, then rotated,
// then moved, as a child's transform does it, so the hull matches what is drawn: point {0.5, 0, 0}
// with size {2, 1, 1}, no rotation and offset {1, 0, 0} ends at {2, 0, 0}. The template's own
// scale is left out, since the root's transform carries it.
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
    // Seven characters give three rounds and leave alpha at 1, nine give four. "#ff8000" becomes
    // red 1, green 128/255 or about 0.5, blue 0 and alpha 1.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned value = 0;
        const char* begin = text.data() + 1 + i * 2;
        auto [end, error] = std::from_chars(begin, begin + 2, value, 16);
        // from_chars stops quietly at the first character that is not a hex digit, so "1g" would
        // read as 1 without the test on end.
        if (error != std::errc{} || end != begin + 2)
            return std::nullopt;
        color[static_cast<int>(i)] = static_cast<float>(value) / 255.0f;
    }
    return color;
}

namespace {

// Bounds a template must keep so the physics and the framing stay sane: no zero, negative,
// infinite or absurd sizes, and a part count a pile of hundreds of items can carry.
constexpr float kMaxExtent = 100.0f;
// The fault texts in Parse spell out these limits as 100 and 64, so they must change together with
// the constants.
constexpr std::size_t kMaxParts = 64;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Three numbers, each read as a double first so 1e39 is seen as too large rather than infinity.
std::optional<glm::vec3> ReadBoundedVec3(const nlohmann::json& value, float limit) {
    if (!value.is_array() || value.size() != 3)
        return std::nullopt;
    glm::vec3 result;
    for (int i = 0; i < 3; ++i) {
        if (!value[i].is_number())
            return std::nullopt;
        // The range test is on the double, before narrowing. Zero and negative numbers pass, so a
        // caller that cannot use them has to refuse them itself, as Parse does for size.
        const double number = value[i].get<double>();
        if (!std::isfinite(number) || std::abs(number) > limit)
            return std::nullopt;
        result[i] = static_cast<float>(number);
    }
    return result;
}

std::optional<std::string> ReadText(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

} // namespace

std::optional<ItemTemplate> ItemTemplate::Parse(const nlohmann::json& json, const std::string& file) {
    std::vector<std::string> faults;
    std::optional<ItemTemplate> result = Parse(json, file, faults);
    for (const std::string& fault : faults)
        Log::ErrorText(fault);
    return result;
}

// A template can come back with faults beside it: a wrong scalar leaves the field's default in
// place, and a wrong part or component is dropped. A caller that wants a faultless file must
// therefore look at faults as well as the result.
std::optional<ItemTemplate> ItemTemplate::Parse(const nlohmann::json& json, const std::string& file,
                                                std::vector<std::string>& faults) {
    auto fault = [&file, &faults](const std::string& field, const std::string& problem) {
        faults.push_back("Item template " + file + ": " + field + " " + problem);
    };
    if (!json.is_object()) {
        fault("(root)", "is not a JSON object");
        return std::nullopt;
    }
    ItemTemplate result;
    if (json.contains("name") && !json["name"].is_string())
        fault("name",
              std::string("must be a string (is ") + json["name"].type_name() + "); using the file name");
    result.name = ReadText(json, "name").value_or("");
    // The last piece of the path serves as the name, also when the file gives an empty one:
    // "Prefab/items/cup" becomes "cup".
    if (result.name.empty()) {
        const size_t slash = file.find_last_of('/');
        result.name = slash == std::string::npos ? file : file.substr(slash + 1);
    }
    if (json.contains("scale")) {
        const auto& scale = json["scale"];
        // Anything but a number counts as 0 here, so one range test catches both a wrong type and
        // a wrong value. Being written as a negated test, it refuses NaN too.
        const double value = scale.is_number() ? scale.get<double>() : 0.0;
        if (!(value > 0 && value <= kMaxExtent))
            fault("scale", "must be a number above 0 and at most 100; using 1");
        else
            result.scale = static_cast<float>(value);
    }
    if (json.contains("mass")) {
        const auto& mass = json["mass"];
        const double value = mass.is_number() ? mass.get<double>() : 0.0;
        if (!(value > 0 && value <= 1e6))
            fault("mass", "must be a number above 0 and at most 1000000; using 1");
        else
            result.mass = static_cast<float>(value);
    }
    // value throws on a type that does not convert to bool, so it is reached only once the key is
    // known to be missing or a boolean.
    if (json.contains("static") && !json["static"].is_boolean())
        fault("static", "must be true or false; using false");
    else
        result.isStatic = json.value("static", false);
    if (json.contains("collider") && !json["collider"].is_string()) {
        fault("collider",
              std::string("must be a string (is ") + json["collider"].type_name() + "); using compound");
    } else {
        const std::string collider = ReadText(json, "collider").value_or("compound");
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
    }

    const auto parts = json.find("parts");
    if (parts == json.end() || !parts->is_array()) {
        fault("parts", "is missing or not a list; template refused");
        return std::nullopt;
    }
    if (parts->size() > kMaxParts) {
        fault("parts", "holds " + std::to_string(parts->size()) + " parts, more than 64; template refused");
        return std::nullopt;
    }
    for (size_t i = 0; i < parts->size(); ++i) {
        const auto& entry = (*parts)[i];
        // Faults number the parts as the file does. Dropped parts leave no gap in result.parts, so
        // if parts[0] is dropped, the child named part0 comes from parts[1].
        const std::string field = "parts[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            fault(field, "is not an object; part left out");
            continue;
        }
        Part part;
        part.shape = ReadText(entry, "shape").value_or("");
        if (!MeshLibrary::IsBuiltIn(part.shape)) {
            fault(field + ".shape", "'" + part.shape + "' is not a known shape; part left out");
            continue;
        }
        // A missing size means a unit part, but a wrong one drops the part, while a wrong offset,
        // rotation or colour only falls back to its default.
        auto size = entry.contains("size") ? ReadBoundedVec3(entry["size"], kMaxExtent)
                                           : std::optional<glm::vec3>(glm::vec3(1));
        // Tested after narrowing to float, so a tiny value such as 1e-60, which becomes 0, is
        // refused as well.
        if (!size || glm::any(glm::lessThanEqual(*size, glm::vec3(0))) || !Finite(*size)) {
            fault(field + ".size", "must be three numbers above 0 and at most 100; part left out");
            continue;
        }
        part.size = *size;
        if (entry.contains("offset")) {
            if (auto offset = ReadBoundedVec3(entry["offset"], kMaxExtent))
                part.offset = *offset;
            else
                fault(field + ".offset", "must be three numbers within -100..100; using 0,0,0");
        }
        if (entry.contains("rotation")) {
            if (auto rotation = ReadBoundedVec3(entry["rotation"], 360.0f))
                part.rotation = *rotation;
            else
                fault(field + ".rotation", "must be three numbers within -360..360 degrees; using 0,0,0");
        }
        if (entry.contains("color")) {
            auto color =
                entry["color"].is_string() ? ParseColor(entry["color"].get<std::string>()) : std::nullopt;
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
        // The distance is measured from the root's origin, not from the middle of the parts: a
        // farthest point at {1, 2, 2} gives radius 3, and parts set off to one side give a large
        // sphere.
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
            const auto fields = entry.find("fields");
            if (fields != entry.end() && !fields->is_object()) {
                fault("components[" + std::to_string(i) + "].fields", "must be an object; left out");
                continue;
            }
            // The name is not looked up here; an unknown one is reported by the registry when an
            // instance is built. Missing fields become an empty object, so a factory gets an
            // object either way.
            result.components.push_back({entry["name"].get<std::string>(),
                                         fields != entry.end() ? *fields : nlohmann::json::object()});
        }
    } else if (components != json.end()) {
        fault("components", "must be a list; none added");
    }
    return result;
}

std::optional<ItemTemplate> ItemTemplate::Load(const Resources& resources, std::string_view path,
                                               std::vector<std::string>& faults) {
    const std::string name(path);
    std::string problem;
    const auto text = resources.LoadText(path, problem);
    if (!text) {
        faults.push_back("Item template " + name + ": " + problem);
        return std::nullopt;
    }
    if (const auto tooDeep = NestingProblem(*text)) {
        faults.push_back("Item template " + name + ": " + *tooDeep);
        return std::nullopt;
    }
    // With exceptions switched off, a syntax error comes back as a discarded value.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded()) {
        faults.push_back("Item template " + name + ": is not valid JSON");
        return std::nullopt;
    }
    return Parse(json, name, faults);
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
        // Parse fills hullPoints for this kind; a template put together in code may not have them,
        // and then each instance works out its own list.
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
    // Created last, so a factory finds the children, collider and body already in place. A
    // component that cannot be made is skipped and the instance is still returned.
    for (const auto& spec : components)
        ComponentRegistry::Instance().Create(spec.name, *root, spec.fields);
    return root;
}

void ItemTemplate::InstallSource(Resources& resources) {
    resources.AddTemplateSource(
        [](std::string_view path, const Resources& from) -> std::optional<TemplateFactory> {
            const std::filesystem::path file = from.FullPath(path, ".json");
            std::error_code ec;
            // A path with no file is declined without a log line, unlike a file that fails to
            // parse. The error code keeps exists from throwing; a failed look-up counts as no
            // file.
            if (file.empty() || !std::filesystem::exists(file, ec))
                return std::nullopt;
            std::vector<std::string> faults;
            auto parsed = Load(from, path, faults);
            for (const std::string& fault : faults)
                Log::ErrorText(fault);
            if (!parsed)
                return std::nullopt;
            // The factory owns the parsed template, so further instances need no second read of
            // the file and share one list of hull points.
            return TemplateFactory(
                [tmpl = std::move(*parsed)](Transform* parent) { return tmpl.Instantiate(parent); });
        });
}

} // namespace engine
