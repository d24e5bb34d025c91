/*
 * Keeps a program-wide map from component names to factories and runs the one a template asks for.
 */
#include "engine/resources/ComponentRegistry.h"

#include "engine/core/Log.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

// A name registered again replaces the earlier factory.
void ComponentRegistry::Register(std::string name, Factory factory) {
    m_factories[std::move(name)] = std::move(factory);
}

// std::less<> lets the map search by string_view without building a string.
bool ComponentRegistry::Has(std::string_view name) const {
    return m_factories.find(name) != m_factories.end();
}

Component* ComponentRegistry::Create(std::string_view name, GameObject& object,
                                     const nlohmann::json& fields) const {
    auto it = m_factories.find(name);
    if (it == m_factories.end()) {
        Log::Error("Unknown component '{}' in a template; it is left out", name);
        return nullptr;
    }
    // Only JSON errors, such as a missing or mistyped field, are turned into null; other
    // exceptions pass through to the caller.
    try {
        return it->second(object, fields);
    } catch (const nlohmann::json::exception& error) {
        Log::Error("Component '{}' has bad fields: {}", name, error.what());
        return nullptr;
    }
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, factory] : m_factories)
        names.push_back(name);
    return names;
}

} // namespace engine
