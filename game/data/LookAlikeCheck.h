#pragma once

#include <glm/glm.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ColorVision.h"
#include "engine/resources/ItemTemplate.h"
#include "engine/resources/Resources.h"

namespace game {

class Level;
class ResLoader;

// Items of one level that a player could take for each other by colour and size: a wanted item and
// another item of the level whose main colours are close to a typical or a red- or green-blind eye and
// whose sizes are close too.
class LookAlikeCheck {
  public:
    // CIEDE2000 under which two colours read as the same at a glance, and the largest ratio of two
    // items' sorted extents under which they read as the same size.
    static constexpr float kColourDifference = 10.0f;
    static constexpr float kSizeRatio = 1.25f;
    // The eyes judged: typical, and the red- and green-blind, who are most of the colour-blind.
    static constexpr engine::ColorVision::Eye kEyes[] = {engine::ColorVision::Eye::Typical,
                                                         engine::ColorVision::Eye::Protanopia,
                                                         engine::ColorVision::Eye::Deuteranopia};

    // What the eye goes by: the colour that covers most of the item (the parts' volumes summed by
    // colour) and its bounding extents, largest first, with the template's scale.
    struct Look {
        glm::vec3 colour{1};
        glm::vec3 extents{0};
        static Look Of(const engine::ItemTemplate& item);
    };
    struct Likeness {
        float typicalDifference = 0; // of the colours, to a typical eye
        float colourDifference = 0;  // the smallest over the eyes, and to which
        engine::ColorVision::Eye eye = engine::ColorVision::Eye::Typical;
        float sizeRatio = 1; // the largest over the three sorted extents, >= 1
        bool LookAlike() const { return colourDifference < kColourDifference && sizeRatio < kSizeRatio; }
    };
    static Likeness Compare(const Look& a, const Look& b);

    LookAlikeCheck(engine::Resources& resources, const ResLoader& loader)
        : m_resources(resources), m_loader(loader) {}

    // One warning per look-alike pair of the level (formatted here on a copy), naming both ids and
    // the figures.
    void CheckLevel(const Level& level, std::vector<std::string>& warnings);
    // Every level file from Level0001 on, up to the first one missing.
    void CheckAll(std::vector<std::string>& warnings);

  private:
    // Nothing for an id without a template file (containers are built in code).
    const std::optional<Look>& LookOf(const std::string& id);

    engine::Resources& m_resources;
    const ResLoader& m_loader;
    std::map<std::string, std::optional<Look>, std::less<>> m_looks;
};

} // namespace game
