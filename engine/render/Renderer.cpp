/*
 * Holds what renderers share whatever they draw with: the way to the current renderer, the
 * billboard list of a frame and the saving of screenshots. The current renderer is one plain
 * pointer for the whole program, with a fallback that draws nothing behind it. SaveScreenshot
 * takes its pixels from the virtual CaptureFrame, so a renderer only has to supply the image.
 */
#include "engine/render/Renderer.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/BillboardMark.h"
#include "engine/render/NullRenderer.h"

#include <stb/stb_image_write.h>

#include <system_error>

namespace engine {

namespace {
Renderer* g_instance = nullptr;
} // namespace

Renderer& Renderer::Instance() {
    static NullRenderer fallback;
    return g_instance ? *g_instance : fallback;
}

// Only the pointer is kept, so a renderer must be taken out, with null or another one, before it
// is destroyed.
void Renderer::SetInstance(Renderer* renderer) {
    g_instance = renderer;
}

void Renderer::GatherBillboards(const RenderFrame& frame, std::vector<Billboard>& out) {
    out.assign(frame.billboards.begin(), frame.billboards.end());
    for (const ParticleSystem* system : ParticleSystem::All()) {
        if (!system->IsActiveAndEnabled())
            continue;
        const UiShape shape = system->Settings().shape;
        for (const Particle& particle : system->Particles())
            out.push_back({particle.position, particle.size, particle.color, 0, shape});
    }
    // The outline a little lower, so the face always lies in front of it.
    for (const BillboardMark* mark : BillboardMark::AllEnabled()) {
        // The offset is added as it is, not turned or scaled with the mark's object.
        const glm::vec3 at = mark->GetTransform().Position() + mark->offset;
        out.push_back({at - glm::vec3(0, 0.02f, 0), mark->size, mark->outline, 0, mark->shape});
        out.push_back({at, mark->size * mark->faceShare, mark->face, 0, mark->shape});
    }
}

bool Renderer::SaveScreenshot(const std::filesystem::path& path) {
    const RgbaImage image = CaptureFrame();
    if (image.width <= 0 || image.height <= 0) {
        Log::Error("Screenshot '{}' not saved: nothing has been drawn", path.string());
        return false;
    }
    if (path.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            Log::Error("Screenshot '{}' not saved: cannot create its folder ({})", path.string(),
                       error.message());
            return false;
        }
    }
    // The last argument is the bytes from one row to the next: rows are packed, four bytes a
    // pixel, so 100 pixels take 400.
    if (!stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.pixels.data(),
                        image.width * 4)) {
        Log::Error("Screenshot '{}' not saved: the file cannot be written", path.string());
        return false;
    }
    Log::Info("Screenshot saved to '{}' ({} x {})", path.string(), image.width, image.height);
    return true;
}

} // namespace engine
