/*
 * Settles the experiment variant in SingletonStarted, which the base class lets through once per
 * run: a valid stored number is used, a bad one falls back to A, and with none a variant is drawn
 * and saved. StoreSource must be called before that start, or the draw is not kept.
 */
#include "game/services/ABTestUtils.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/SettingsStore.h"

namespace game {

namespace {
std::function<engine::SettingsStore*()>& Source() {
    static std::function<engine::SettingsStore*()> source;
    return source;
}
} // namespace

void ABTestUtils::StoreSource(std::function<engine::SettingsStore*()> source) {
    Source() = std::move(source);
}

void ABTestUtils::SingletonStarted() {
    // Calling an empty std::function throws, so a source that was never set is tested first.
    engine::SettingsStore* store = Source() ? Source()() : nullptr;
    if (store && store->HasKey(VariantKey)) {
        const auto stored = store->GetInt(VariantKey);
        if (stored >= 0 && stored <= 2) {
            _variant = static_cast<Variant>(stored);
            return;
        }
        engine::Log::Error("Stored experiment variant {} is not 0, 1 or 2; using A and leaving it as stored",
                           stored);
        _variant = Variant::A;
        return;
    }
    _variant = static_cast<Variant>(engine::Random::Range(0, 3));
    if (!store) {
        engine::Log::Error("No settings store for the experiment variant; it is drawn for this run only");
        return;
    }
    store->SetInt(VariantKey, static_cast<int>(_variant));
    store->Flush();
}

} // namespace game
