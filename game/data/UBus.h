#pragma once

#include <concepts>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/Object.h"
#include "game/data/UBusEvent.h"

namespace game {

// The process-wide game event bus. Handlers are a component's member functions, keyed by component
// and method: subscribing the same pair again replaces the registration. Delivery is synchronous,
// in subscription order, on the main thread; a destroyed component is never called.
class UBus {
  public:
    template <class C>
    requires std::derived_from<C, engine::Object>
    static void Subscribe(C* component, void (C::*method)(const UBusEvent&)) {
        if (component == nullptr || method == nullptr) {
            return;
        }
        Add(Key(component, method), component->Life(),
            [component, method](const UBusEvent& event) { (component->*method)(event); });
    }

    // Removing a registration that is not there does nothing.
    template <class C>
    requires std::derived_from<C, engine::Object>
    static void Unsubscribe(C* component, void (C::*method)(const UBusEvent&)) {
        if (component != nullptr && method != nullptr) {
            Remove(Key(component, method));
        }
    }

    // Calls every live handler before returning. Handlers may subscribe and unsubscribe meanwhile:
    // one added now first hears the next event, one removed now is not called.
    static void Publish(const UBusEvent& event);
    static void Publish(UBusEventType type) { Publish(UBusEvent{type, {}}); }

    // Registrations whose component still lives.
    static std::size_t Count();
    static void Clear();

  private:
    struct HandlerKey {
        const void* owner = nullptr;
        std::type_index type = typeid(void);
        std::string method; // the member pointer's bytes; equal pointers have equal bytes

        bool operator==(const HandlerKey&) const = default;
    };

    template <class C> static HandlerKey Key(C* component, void (C::*method)(const UBusEvent&)) {
        std::string bytes(sizeof method, '\0');
        std::memcpy(bytes.data(), &method, sizeof method);
        return HandlerKey{static_cast<const void*>(component), std::type_index(typeid(C)), std::move(bytes)};
    }

    static void Add(HandlerKey key, std::weak_ptr<const engine::ObjectLife> life,
                    std::function<void(const UBusEvent&)> handler);
    static void Remove(const HandlerKey& key);
};

} // namespace game
