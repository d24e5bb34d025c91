/*
 * Keeps one process-wide list of handlers and calls them in list order when an event is published.
 * Entries are shared objects: taking one off the list also sets its removed flag, so a Publish
 * already walking its own copy skips it. Each entry watches its owner through a weak handle, and
 * entries of dead owners are swept out on adding, publishing and counting. There is no lock, so
 * calls belong on one thread.
 */
#include "game/data/UBus.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

// Owner, type and method together identify an entry.
struct Registration {
    const void* owner = nullptr;
    std::type_index type = typeid(void);
    std::string method;
    std::weak_ptr<const engine::ObjectLife> life;
    std::function<void(const UBusEvent&)> handler;
    bool removed = false;
};

std::vector<std::shared_ptr<Registration>>& Registrations() {
    static std::vector<std::shared_ptr<Registration>> registrations;
    return registrations;
}

// A destroyed component's registration goes, so a new object at the same address starts afresh.
void DropDead() {
    auto& registrations = Registrations();
    // Keeps the order of the remaining entries, which is the delivery order.
    std::erase_if(registrations, [](const auto& registration) {
        if (registration->life.expired()) {
            registration->removed = true;
            return true;
        }
        return false;
    });
}

} // namespace

// Adding A again to a list A, B leaves the order A, B. A running Publish holds the old A, now
// flagged, so the new one first hears the next event.
void UBus::Add(HandlerKey key, std::weak_ptr<const engine::ObjectLife> life,
               std::function<void(const UBusEvent&)> handler) {
    DropDead();
    auto registration = std::make_shared<Registration>(
        Registration{key.owner, key.type, std::move(key.method), std::move(life), std::move(handler), false});
    auto& registrations = Registrations();
    const auto same = std::find_if(registrations.begin(), registrations.end(), [&](const auto& existing) {
        return existing->owner == registration->owner && existing->type == registration->type &&
               existing->method == registration->method;
    });
    if (same != registrations.end()) {
        // Keeps its place in the delivery order.
        (*same)->removed = true;
        *same = std::move(registration);
    } else {
        registrations.push_back(std::move(registration));
    }
}

void UBus::Remove(const HandlerKey& key) {
    auto& registrations = Registrations();
    std::erase_if(registrations, [&key](const auto& registration) {
        if (registration->owner == key.owner && registration->type == key.type &&
            registration->method == key.method) {
            registration->removed = true;
            return true;
        }
        return false;
    });
}

void UBus::Publish(const UBusEvent& event) {
    DropDead();
    // A copy, so that handlers may change the registrations while the event goes round.
    const std::vector<std::shared_ptr<Registration>> snapshot = Registrations();
    for (const auto& registration : snapshot) {
        // Checked just before each call, since an earlier handler of this same event may have
        // removed or destroyed a later one.
        if (registration->removed || registration->life.expired()) {
            continue;
        }
        registration->handler(event);
    }
}

std::size_t UBus::Count() {
    DropDead();
    return Registrations().size();
}

void UBus::Clear() {
    // Emptying the list alone would not stop a Publish that is walking its copy.
    for (const auto& registration : Registrations()) {
        registration->removed = true;
    }
    Registrations().clear();
}

} // namespace game
