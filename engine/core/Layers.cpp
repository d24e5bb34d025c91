/*
 * Maps layer names to numbers and back by scanning one small table, which GetMask also uses
 * through NameToLayer.
 */
#include "engine/core/Layers.h"

#include <array>
#include <utility>

namespace engine {

namespace {
constexpr std::array<std::pair<std::string_view, int>, 4> kLayers{{
    {"Default", Layers::Default},
    {"Ignore Raycast", Layers::IgnoreRaycast},
    {"UI", Layers::UI},
    {"Item", Layers::Item},
}};
} // namespace

int Layers::NameToLayer(std::string_view name) {
    for (const auto& [layerName, layer] : kLayers)
        if (layerName == name)
            return layer;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    for (const auto& [layerName, number] : kLayers)
        if (number == layer)
            return std::string(layerName);
    // A number without a table entry gives an empty string.
    return {};
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    // Unknown names add no bits: {"UI", "Item"} gives 32 | 256 = 288, and an empty list gives 0.
    for (std::string_view name : names)
        if (int layer = NameToLayer(name); layer >= 0)
            mask |= Mask(layer);
    return mask;
}

} // namespace engine
