#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class GameObject;

// Factories of components by name, so data files can attach the game's own components.
class ComponentRegistry {
  public:
    // Adds the component to the object and applies the fields; null when it cannot.
    using Factory = std::function<Component*(GameObject& object, const nlohmann::json& fields)>;

    static ComponentRegistry& Instance();

    void Register(std::string name, Factory factory);
    bool Has(std::string_view name) const;
    // Logs a clear error naming the component when it is unknown.
    Component* Create(std::string_view name, GameObject& object, const nlohmann::json& fields) const;
    std::vector<std::string> Names() const;

  private:
    std::map<std::string, Factory, std::less<>> m_factories;
};

} // namespace engine
