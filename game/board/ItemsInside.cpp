/*
 * Keeps a count of parts per item, dropping the entry when the count reaches zero.
 */
#include "game/board/ItemsInside.h"

#include "game/board/ObjectItem.h"

namespace game {

bool ItemsInside::Enter(const ObjectItem& item) {
    return m_parts[item.InstanceId()]++ == 0;
}

bool ItemsInside::Exit(const ObjectItem& item) {
    auto inside = m_parts.find(item.InstanceId());
    // An uncounted item is already out, as after Forget or Clear.
    if (inside == m_parts.end())
        return true;
    if (--inside->second > 0)
        return false;
    m_parts.erase(inside);
    return true;
}

void ItemsInside::Forget(const ObjectItem& item) {
    m_parts.erase(item.InstanceId());
}

} // namespace game
