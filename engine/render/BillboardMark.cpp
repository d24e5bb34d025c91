/*
 * Keeps the shared list of enabled marks current as marks come, go and die.
 */
#include "engine/render/BillboardMark.h"

#include <algorithm>

namespace engine {

BillboardMark::~BillboardMark() {
    std::erase(s_enabled, this);
}

void BillboardMark::OnEnable() {
    s_enabled.push_back(this);
}

void BillboardMark::OnDisable() {
    std::erase(s_enabled, this);
}

} // namespace engine
