/*
 * Checks that a variant is drawn once per installation and then read back from the settings store.
 * Each Launch builds a new Runtime over the same in-memory store, so the store plays the saved
 * data of one installation. Emptying it stands for a new installation.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/storage/SettingsStore.h"
#include "game/services/ABTestUtils.h"

namespace {

using game::ABTestUtils;

class ABTestUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_store = engine::SettingsStore::InMemory();
        ABTestUtils::StoreSource([this] { return m_store.get(); });
        // A fixed seed makes the draws repeat from run to run, so the 30 installations below
        // cannot fail by chance.
        engine::Random::Seed(20240101);
    }
    // The source captures this fixture, so it is dropped before m_store is destroyed.
    void TearDown() override { ABTestUtils::StoreSource(nullptr); }

    // One launch of the game: the variant once the first frame ran.
    ABTestUtils::Variant Launch() {
        engine::Runtime runtime;
        ABTestUtils* utils = ABTestUtils::Instance();
        runtime.Step();
        return utils->GetVariant();
    }

    std::unique_ptr<engine::SettingsStore> m_store;
};

TEST_F(ABTestUtilsTest, DrawsOnceAndReusesTheStoredVariant) {
    const ABTestUtils::Variant first = Launch();
    ASSERT_TRUE(m_store->HasKey(ABTestUtils::VariantKey));
    EXPECT_EQ(m_store->GetInt(ABTestUtils::VariantKey), static_cast<int>(first));
    for (int launch = 0; launch < 10; ++launch)
        EXPECT_EQ(Launch(), first);

    // Overwriting the stored value shows that the next launch follows the store: 2 comes back as C
    // whatever was drawn before.
    m_store->SetInt(ABTestUtils::VariantKey, 2);
    EXPECT_EQ(Launch(), ABTestUtils::Variant::C);
}

TEST_F(ABTestUtilsTest, FreshInstallationsReachEveryVariant) {
    std::set<ABTestUtils::Variant> seen;
    for (int install = 0; install < 30; ++install) {
        m_store->DeleteAll();
        seen.insert(Launch());
    }
    EXPECT_EQ(seen.size(), 3u);
}

} // namespace
