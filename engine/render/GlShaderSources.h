#pragma once

namespace engine {

// GLSL 330 core sources of the renderer's programs.
struct GlShaderSources {
    static const char* MeshVertex();
    static const char* MeshFragment();
    static const char* UiVertex();
    static const char* UiFragment();
    static const char* BillboardVertex();
    static const char* BillboardFragment();
};

} // namespace engine
