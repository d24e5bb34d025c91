#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The named object layers, as numbers and as bit masks for ray casts.
class Layers {
  public:
    static constexpr int Default = 0;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int UI = 5;
    static constexpr int Item = 8;
    static constexpr int AllMask = ~0;

    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static int GetMask(std::initializer_list<std::string_view> names);
    static constexpr int Mask(int layer) { return 1 << layer; }
};

} // namespace engine
