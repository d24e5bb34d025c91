/*
 * Checks the renderer that hands out textures without drawing, and the step that collects a
 * frame's billboards. The texture test follows ids through their life: registered with a size,
 * released to size zero, or refused with id 0 and one log line. The billboard test builds particle
 * systems in a scene and compares the gathered list with their particles, item by item. Both
 * create a Runtime before the first GameObject.
 */
#include "engine/render/NullRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

TEST(NullRenderer, HandsOutPicturesWithoutDrawingAndRefusesBadOnes) {
    Runtime runtime;
    NullRenderer renderer;
    const std::vector<uint8_t> pixels(3 * 2 * 4, 255);
    const TextureId first = renderer.RegisterTexture(pixels, 3, 2);
    const TextureId second = renderer.RegisterTexture(pixels, 2, 3);
    GameObject* item = GameObject::Create("item");
    const TextureId portrait = renderer.RenderPortrait(*item, 128);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_NE(portrait, second);
    EXPECT_EQ(renderer.TextureSize(first), glm::ivec2(3, 2));
    EXPECT_EQ(renderer.TextureSize(second), glm::ivec2(2, 3));
    EXPECT_EQ(renderer.TextureSize(portrait), glm::ivec2(128, 128));

    renderer.ReleaseTexture(first);
    EXPECT_EQ(renderer.TextureSize(first), glm::ivec2(0));
    Log::ClearRecent();
    // A 4 by 2 picture needs 4 * 2 * 4 = 32 bytes and the buffer holds 24, so the size check must
    // refuse it.
    EXPECT_EQ(renderer.RegisterTexture(pixels, 4, 2), 0u);
    EXPECT_EQ(Log::TakeRecent().size(), 1u);

    const std::filesystem::path shot = std::filesystem::temp_directory_path() / "hh_null_renderer_shot.png";
    // A picture left by an earlier run would make the exists check below fail.
    std::filesystem::remove(shot);
    EXPECT_FALSE(renderer.SaveScreenshot(shot));
    EXPECT_FALSE(std::filesystem::exists(shot));
    EXPECT_EQ(Log::TakeRecent().size(), 1u);
}

TEST(Renderer, DrawsTheFramesBillboardsThenEveryLiveParticle) {
    Runtime runtime;
    GameObject* sparks = GameObject::Create("sparks");
    ParticleSystem* system = sparks->AddComponent<ParticleSystem>();
    ParticleSettings settings;
    settings.playOnEnable = false;
    settings.shape = UiShape::Star;
    system->Settings(settings);
    system->Emit(5);
    GameObject* idle = GameObject::Create("idle");
    idle->AddComponent<ParticleSystem>()->Emit(3);
    // The three particles of an inactive object must stay out of the list, so the expected size is
    // 1 + 5, not 1 + 8.
    idle->SetActive(false);

    const Billboard extra{{1, 2, 3}, 0.5f, glm::vec4(1), 0, UiShape::Heart};
    RenderFrame frame;
    frame.billboards = std::span<const Billboard>(&extra, 1);
    std::vector<Billboard> gathered(7); // replaced, not appended to
    Renderer::GatherBillboards(frame, gathered);
    ASSERT_EQ(gathered.size(), 1u + system->Particles().size());
    ASSERT_EQ(system->Particles().size(), 5u);
    EXPECT_EQ(gathered[0].shape, UiShape::Heart);
    // The frame's own billboard takes slot 0, which shifts particle i - 1 to slot i.
    for (size_t i = 1; i < gathered.size(); ++i) {
        EXPECT_EQ(gathered[i].shape, UiShape::Star);
        EXPECT_EQ(gathered[i].position, system->Particles()[i - 1].position);
        EXPECT_EQ(gathered[i].size, system->Particles()[i - 1].size);
    }
}

} // namespace
