#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

// One instance per type derived from Base, made on first use and kept in creation order
// (the order they are stepped in); destroyed newest first.
template <class Base> class TypeMap {
  public:
    TypeMap() = default;
    TypeMap(const TypeMap&) = delete;
    TypeMap& operator=(const TypeMap&) = delete;
    ~TypeMap() { Clear(); }

    template <class T> T& GetOrCreate() {
        auto& slot = m_items[std::type_index(typeid(T))];
        if (!slot) {
            slot = std::make_unique<T>();
            m_order.push_back(slot.get());
        }
        return static_cast<T&>(*slot);
    }
    template <class T> T* Find() const {
        auto it = m_items.find(std::type_index(typeid(T)));
        return it == m_items.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    const std::vector<Base*>& InOrder() const { return m_order; }

    void Clear() {
        while (!m_order.empty()) {
            Base* newest = m_order.back();
            m_order.pop_back();
            for (auto it = m_items.begin(); it != m_items.end(); ++it) {
                if (it->second.get() == newest) {
                    m_items.erase(it);
                    break;
                }
            }
        }
    }

  private:
    std::unordered_map<std::type_index, std::unique_ptr<Base>> m_items;
    std::vector<Base*> m_order;
};

} // namespace engine
