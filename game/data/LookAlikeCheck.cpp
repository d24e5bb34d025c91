/*
 * Warns about pairs of items in a level that are hard to tell apart. Each item's template is
 * boiled down to a Look, one main colour and three sorted extents, and Compare sets two Looks
 * against each other for each eye in kEyes. CheckLevel formats a private copy of the level and
 * pairs every wanted id with the other ids in it. Looks are cached by id in the checker, so one
 * instance run over many levels loads a template once.
 */
#include "game/data/LookAlikeCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "engine/core/Transform.h"
#include "game/data/Level.h"
#include "game/data/ResLoader.h"

namespace game {

namespace {

// Share of its bounding box that a shape fills, to weigh the parts' colours.
float Fill(std::string_view shape) {
    // These shares hold for stretched shapes too, as scaling an axis scales shape and box alike:
    // about 0.52 for a sphere, 0.79 for a cylinder and 0.26 for a cone. A shape not listed counts
    // as filling its box.
    constexpr float kPi = 3.14159265f;
    if (shape == "sphere")
        return kPi / 6;
    if (shape == "cylinder" || shape == "capsule")
        return kPi / 4;
    if (shape == "cone")
        return kPi / 12;
    if (shape == "wedge")
        return 0.5f;
    if (shape == "torus")
        return 0.3f;
    return 1;
}

// Rounding to 8 bits a channel lets parts whose colours differ by a hair add up as one colour.
// Alpha is ignored.
std::array<int, 3> ColourKey(const glm::vec4& colour) {
    return {static_cast<int>(std::lround(colour.r * 255)), static_cast<int>(std::lround(colour.g * 255)),
            static_cast<int>(std::lround(colour.b * 255))};
}

} // namespace

LookAlikeCheck::Look LookAlikeCheck::Look::Of(const engine::ItemTemplate& item) {
    Look look;
    std::map<std::array<int, 3>, float> volumes;
    // Starting from opposite infinities makes the first corner set both bounds.
    glm::vec3 low(INFINITY), high(-INFINITY);
    for (const engine::ItemTemplate::Part& part : item.parts) {
        volumes[ColourKey(part.color)] += part.size.x * part.size.y * part.size.z * Fill(part.shape);
        const glm::quat rotation = engine::Transform::EulerToQuat(part.rotation);
        // The three bits of corner pick the sign on each axis, so corner 5 is +x, -y, +z. All
        // eight are needed because a rotated part can reach furthest with any of them.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                 (corner & 4) ? 0.5f : -0.5f);
            const glm::vec3 p = part.offset + rotation * (sign * part.size);
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
    }
    const auto most = std::max_element(volumes.begin(), volumes.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most != volumes.end())
        look.colour = glm::vec3(most->first[0], most->first[1], most->first[2]) / 255.0f;
    // Without parts the bounds are still infinite, so the default extents of 0 are kept.
    if (!item.parts.empty()) {
        std::array<float, 3> sorted{high.x - low.x, high.y - low.y, high.z - low.z};
        // Sorting makes the comparison ignore how a template is turned: 1 x 3 x 2 and 3 x 2 x 1
        // both give 3, 2, 1.
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        look.extents = glm::vec3(sorted[0], sorted[1], sorted[2]) * item.scale;
    }
    return look;
}

LookAlikeCheck::Likeness LookAlikeCheck::Compare(const Look& a, const Look& b) {
    Likeness likeness;
    likeness.colourDifference = INFINITY;
    for (const engine::ColorVision::Eye eye : kEyes) {
        const float difference = engine::ColorVision::Difference(a.colour, b.colour, eye);
        if (eye == engine::ColorVision::Eye::Typical)
            likeness.typicalDifference = difference;
        // The strict test keeps the earlier eye on a tie, and Typical comes first in kEyes.
        if (difference < likeness.colourDifference)
            likeness.colourDifference = difference, likeness.eye = eye;
    }
    for (int axis = 0; axis < 3; ++axis) {
        const float small = std::min(a.extents[axis], b.extents[axis]);
        const float large = std::max(a.extents[axis], b.extents[axis]);
        // The worst axis decides: 2, 1, 1 against 2.2, 1.1, 0.7 gives about 1.43, too far apart to
        // be look-alikes. A zero extent gives infinity, so an item without size matches nothing.
        likeness.sizeRatio = std::max(likeness.sizeRatio, small > 0 ? large / small : INFINITY);
    }
    return likeness;
}

const std::optional<LookAlikeCheck::Look>& LookAlikeCheck::LookOf(const std::string& id) {
    if (const auto known = m_looks.find(id); known != m_looks.end())
        return known->second;
    std::optional<Look> look;
    const ItemMeta* meta = m_loader.Find(id);
    if (meta != nullptr && m_resources.Exists(meta->prefab)) {
        std::vector<std::string> ignored; // template faults are the fault check's to report
        if (const auto item = engine::ItemTemplate::Load(m_resources, meta->prefab, ignored))
            look = Look::Of(*item);
    }
    // Misses are cached as well, so an id without a template is looked up once. Map references
    // survive later inserts, which CheckLevel relies on when it holds two at a time.
    return m_looks.emplace(id, look).first->second;
}

void LookAlikeCheck::CheckLevel(const Level& level, std::vector<std::string>& warnings) {
    Level copy;
    copy.stage = level.stage;
    copy.source = level.SourceName();
    // The entries are shared pointers, so each is cloned; copying the lists alone would let
    // FormatLevel change the caller's level.
    for (const auto& meta : level.board)
        copy.board.push_back(std::make_shared<GoalMeta>(*meta));
    for (const GoalList& group : level.goals) {
        GoalList& copied = copy.goals.emplace_back();
        for (const auto& meta : group)
            copied.push_back(std::make_shared<GoalMeta>(*meta));
    }
    std::vector<std::string> ignored; // unresolved ids are the fault check's to report
    m_loader.FormatLevel(copy, ignored);

    std::set<std::string> wanted, all;
    for (const GoalList& group : copy.goals)
        for (const auto& meta : group)
            wanted.insert(meta->id), all.insert(meta->id);
    for (const auto& meta : copy.board)
        all.insert(meta->id);

    std::set<std::pair<std::string, std::string>> said;
    for (const std::string& one : wanted) {
        for (const std::string& other : all) {
            // Ordering the two ids makes a, b and b, a the same key, so a pair of wanted items is
            // judged once.
            const auto pair = std::minmax(one, other);
            if (one == other || !said.insert(pair).second)
                continue;
            const std::optional<Look>& a = LookOf(pair.first);
            const std::optional<Look>& b = LookOf(pair.second);
            if (!a || !b)
                continue;
            const Likeness likeness = Compare(*a, *b);
            if (likeness.LookAlike()) {
                // The second figure is left out when the typical eye is already the worst case, as
                // it would repeat the first.
                const std::string worst = likeness.eye == engine::ColorVision::Eye::Typical
                                              ? std::string()
                                              : fmt::format(", {:.1f} with {}", likeness.colourDifference,
                                                            engine::ColorVision::Name(likeness.eye));
                warnings.push_back(
                    fmt::format("Level file {}: look-alikes '{}' and '{}': colour difference "
                                "{:.1f} to a typical eye{} (under {}), size ratio {:.2f} (under {})",
                                copy.source, pair.first, pair.second, likeness.typicalDifference, worst,
                                kColourDifference, likeness.sizeRatio, kSizeRatio));
            }
        }
    }
}

void LookAlikeCheck::CheckAll(std::vector<std::string>& warnings) {
    const std::vector<int> numbers = Level::FileNumbers(m_resources);
    // Stops at the first gap: with files 1, 2 and 4, only 1 and 2 are checked.
    for (int stage = 1; std::binary_search(numbers.begin(), numbers.end(), stage); ++stage) {
        const std::shared_ptr<Level> level = Level::FromFile(m_resources, Level::FilePath(stage));
        level->stage = stage;
        if (level->faults.empty())
            CheckLevel(*level, warnings);
    }
}

} // namespace game
