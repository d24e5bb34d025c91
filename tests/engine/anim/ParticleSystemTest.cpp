#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

class ParticleSystemTest : public testing::Test {
  protected:
    ParticleSystemTest() {
        Random::Seed(1234);
        GameObject* object = GameObject::Create("Sparks");
        object->GetTransform().Position({1, 2, 3});
        system = object->AddComponent<ParticleSystem>();
        ParticleSettings settings;
        settings.bursts = {{0, 20}, {0.5f, 5}};
        settings.lifetime = {0.5f, 1};
        settings.speed = {1, 2};
        settings.startSize = {0.1f, 0.1f};
        settings.endSizeFactor = 0;
        settings.startColor = {1, 0.5f, 0, 1};
        settings.endColor = {1, 0.5f, 0, 0};
        system->Settings(settings);
        system->Play();
    }

    Runtime runtime;
    ParticleSystem* system = nullptr;
};

TEST_F(ParticleSystemTest, BurstsFlyOutFadeAndDie) {
    runtime.Step(0.25f);
    ASSERT_EQ(system->Particles().size(), 20u); // only the burst at 0 so far
    EXPECT_EQ(ParticleSystem::All(), (std::vector<ParticleSystem*>{system}));
    // Emitted at the object this frame; next frame they have moved at 1 ... 2 units per second.
    for (const Particle& p : system->Particles())
        EXPECT_EQ(p.position, glm::vec3(1, 2, 3));
    runtime.Step(0.25f);
    ASSERT_EQ(system->Particles().size(), 25u);
    for (size_t i = 0; i < 20; ++i) {
        const Particle& p = system->Particles()[i];
        const float distance = glm::length(p.position - glm::vec3(1, 2, 3));
        EXPECT_GE(distance, 0.25f - 1e-5f);
        EXPECT_LE(distance, 0.5f + 1e-5f);
        // A quarter to a half of a life gone: fading and shrinking by that share.
        EXPECT_GE(p.color.a, 0.5f - 1e-5f);
        EXPECT_LE(p.color.a, 0.75f + 1e-5f);
        EXPECT_NEAR(p.size, 0.1f * p.color.a, 1e-5f);
    }

    runtime.Step(0.6f); // the round of 1 s is over: no more bursts
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_TRUE(system->IsAlive());
    runtime.Step(1.0f);
    EXPECT_TRUE(system->Particles().empty());
    EXPECT_FALSE(system->IsAlive());
}

TEST_F(ParticleSystemTest, LoopingRoundsRepeatTheirBurstsAndStopEndsThem) {
    ParticleSettings settings = system->Settings();
    settings.loop = true;
    settings.lifetime = {10, 10};
    system->Settings(settings);
    system->Play();
    runtime.Step(2.25f); // rounds from 0, 1 and 2 s: bursts at 0, 0.5, 1, 1.5, 2
    EXPECT_EQ(system->Particles().size(), 20u * 3 + 5u * 2);
    system->Stop();
    runtime.Step(1.0f);
    EXPECT_EQ(system->Particles().size(), 70u);
    system->Stop(true);
    EXPECT_TRUE(system->Particles().empty());
    system->GetGameObject().SetActive(false);
    EXPECT_TRUE(ParticleSystem::All().empty());
}

} // namespace
