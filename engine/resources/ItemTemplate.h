#pragma once

#include "engine/resources/Resources.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A template object described in data: primitive parts with colours, a collider kind,
// a scale and components by name. Item templates live at "Prefab/items/<name>.json".
struct ItemTemplate {
    enum class ColliderKind { Compound, Hull, Sphere, None };
    struct Part {
        std::string shape;
        glm::vec3 size{1};
        glm::vec4 color{1};
        glm::vec3 offset{0};
        glm::vec3 rotation{0}; // Euler degrees
    };
    struct ComponentSpec {
        std::string name;
        nlohmann::json fields;
    };

    std::string name;
    float scale = 1;
    float mass = 1;
    bool isStatic = false;
    ColliderKind collider = ColliderKind::Compound;
    std::vector<Part> parts;
    std::vector<ComponentSpec> components;
    // Worked out once from the parts, shared by every instance: the points of a hull collider,
    // the radius of a sphere collider.
    std::shared_ptr<const std::vector<glm::vec3>> hullPoints;
    float sphereRadius = 0;

    // Reads a template, logging every fault with the file and field; parts that are wrong are
    // left out, and a template with no usable part is refused.
    static std::optional<ItemTemplate> Parse(const nlohmann::json& json, const std::string& file);
    // The same, with every fault appended to faults instead of logged.
    static std::optional<ItemTemplate> Parse(const nlohmann::json& json, const std::string& file,
                                             std::vector<std::string>& faults);
    // Reads and parses the template file at a resource path (without ".json"); every fault of the
    // file, the text or the template goes to faults. What the game and the content check share.
    static std::optional<ItemTemplate> Load(const Resources& resources, std::string_view path,
                                            std::vector<std::string>& faults);
    // Builds an instance: a root with a rigidbody and one child per part.
    GameObject* Instantiate(Transform* parent) const;

    // Lets Resources build templates from any data file that has "parts".
    static void InstallSource(Resources& resources);
};

// "#rrggbb" or "#rrggbbaa"; empty on a malformed text.
std::optional<glm::vec4> ParseColor(std::string_view text);

} // namespace engine
