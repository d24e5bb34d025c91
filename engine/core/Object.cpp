/*
 * Gives a new Object its own life token and the next id, counting from 1.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : m_life(std::make_shared<const ObjectLife>()), m_id(g_nextId++) {}

Object::~Object() = default;

} // namespace engine
