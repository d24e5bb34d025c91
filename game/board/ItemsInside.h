#pragma once

#include <cstdint>
#include <unordered_map>

namespace game {

class ObjectItem;

// Which items have parts inside a trigger zone: an item made of several part colliders enters
// with its first part and leaves with its last.
class ItemsInside {
  public:
    // True when this part brings the item in.
    bool Enter(const ObjectItem& item);
    // True when this part takes the item out.
    bool Exit(const ObjectItem& item);
    // The item leaves whatever its parts do (it went back to the pool).
    void Forget(const ObjectItem& item);
    void Clear() { m_parts.clear(); }

  private:
    std::unordered_map<uint64_t, int> m_parts; // item instance id -> parts inside
};

} // namespace game
