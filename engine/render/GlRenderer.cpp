/*
 * Draws a frame into the window in a fixed order: letterbox bars, the meshes and billboards of
 * each active camera, then the UI. It also owns the textures behind TextureId, where id 0 stands
 * for a white pixel, and renders objects offscreen into new textures. Frames and portraits share
 * m_batcher, so its batches hold only until the next Build. CaptureFrame depends on the size that
 * the last completed Render stored.
 */
#include "engine/render/GlRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// The braces fill GlView by position, so the order here must follow its fields. Position and
// forward have the same type, so swapping them would still compile.
GlView ViewOf(const Camera& camera) {
    const Transform& transform = camera.GetTransform();
    return {camera.ViewMatrix(), camera.ProjectionMatrix(), transform.Position(), transform.Forward(),
            camera.Orthographic()};
}

// Active below root, whether or not root itself is: a template kept switched off still poses.
bool ActiveBelow(const GameObject& object, const GameObject& root) {
    // The climb stops at root without testing it. If root is not an ancestor, the walk runs to the
    // top of the hierarchy and each object on the way must be active.
    for (const Transform* t = &object.GetTransform(); t && &t->GetGameObject() != &root; t = t->Parent())
        if (!t->GetGameObject().ActiveSelf())
            return false;
    return true;
}

// Leaves the new texture bound. Null pixels only reserve storage, and because the minifying filter
// reads mip levels, the caller must generate them after filling the texture or it stays incomplete
// for sampling. RGBA8 rows are multiples of 4 bytes, so an unpack alignment of 4 adds no padding.
unsigned int NewTexture(glm::ivec2 size, const void* pixels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (pixels)
        glGenerateMipmap(GL_TEXTURE_2D);
    return name;
}

} // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create() {
    // epoxy_gl_version returns ten times the major version plus the minor one, so 3.3 is 33; the
    // message splits it again with / 10 and % 10.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        Log::Error("OpenGL 3.3 core is needed; this context is {} {}.{}",
                   epoxy_is_desktop_gl() ? "GL" : "GL ES", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return nullptr;
    }
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    if (!renderer->Init())
        return nullptr;
    return renderer;
}

// Must run while the context is current. glDeleteTextures ignores name 0, so a renderer whose Init
// stopped before m_white was made can still be destroyed.
GlRenderer::~GlRenderer() {
    for (const auto& [id, texture] : m_textures)
        glDeleteTextures(1, &texture.name);
    glDeleteTextures(1, &m_white);
}

bool GlRenderer::Init() {
    Log::Info("OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (!m_meshPass.Init() || !m_uiPass.Init() || !m_billboardPass.Init())
        return false;
    // Four equal bytes read the same in either byte order: opaque white.
    const uint32_t white = 0xffffffffu;
    m_white = NewTexture({1, 1}, &white);
    glGetIntegerv(GL_MAX_SAMPLES, &m_maxSamples);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
    CheckErrors("start-up");
    return true;
}

void GlRenderer::CheckErrors(const char* where) {
    // glGetError hands back one recorded error per call, so the loop drains them; a leftover would
    // be blamed on the next stage checked. An error can therefore stem from any GL call since the
    // previous check.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        // A broken state repeats every frame; a few lines are enough to find it.
        if (m_errorsReported < 10)
            Log::Error("OpenGL error 0x{:04x} during {}", error, where);
        ++m_errorsReported;
    }
}

void GlRenderer::Render(const RenderFrame& frame) {
    // Reset before the early return, so a window without area reports zero draws instead of the
    // previous frame's counts.
    m_stats = {};
    const glm::ivec2 size(Screen::Width(), Screen::Height());
    if (size.x <= 0 || size.y <= 0)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor box and the colour and depth masks, so state left by earlier
    // drawing has to be reset before the first clear.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    if (Antialiasing())
        glEnable(GL_MULTISAMPLE);
    else
        glDisable(GL_MULTISAMPLE);
    const glm::ivec2 origin = Screen::Origin();
    // The window counts as at least as large as the game's screen. With a 1280 x 720 screen at
    // origin (0, 40) in a 1280 x 800 window, bars 40 pixels high remain below and above.
    const glm::ivec2 window = glm::max(Screen::WindowSize(), size);
    if (origin != glm::ivec2(0) || window != size) {
        // Letterboxed: black bars around the game's screen, which alone is drawn into.
        glViewport(0, 0, window.x, window.y);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // The viewport does not limit glClear, but the scissor does: without it the first camera's
        // background would paint over the bars.
        glScissor(origin.x, origin.y, size.x, size.y);
    }
    glViewport(origin.x, origin.y, size.x, size.y);
    // Gathered once per frame, as the same list is drawn for each camera.
    GatherBillboards(frame, m_billboards);
    bool cleared = false;
    for (Camera* camera : frame.cameras) {
        if (!camera || !camera->IsActiveAndEnabled())
            continue;
        // The first active camera clears colour and depth. Later ones clear depth only, so their
        // picture lands on top of the earlier ones without being hidden by their depth values.
        if (!cleared) {
            const glm::vec4 background = camera->BackgroundColor();
            glClearColor(background.r, background.g, background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            cleared = true;
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        const GlView view = ViewOf(*camera);
        // Built anew for each camera, because the batcher takes the viewer's position and
        // direction.
        m_batcher.Build(MeshRenderer::AllEnabled(), view.position, view.forward);
        m_stats.meshDrawCalls += m_meshPass.Draw(m_batcher, view, Lighting());
        m_stats.meshInstances += static_cast<int>(m_batcher.Instances().size());
        m_stats.billboardDrawCalls += m_billboardPass.Draw(m_billboards, view);
    }
    // With no active camera the back buffer still needs a clear, or the UI would be drawn over
    // undefined contents.
    if (!cleared) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (frame.ui) {
        m_stats.uiDrawCalls =
            m_uiPass.Draw(*frame.ui, size, [this](TextureId id) { return PictureTexture(id); });
        m_stats.uiQuads = static_cast<int>(frame.ui->quads.size());
    }
    m_stats.drawCalls = m_stats.meshDrawCalls + m_stats.billboardDrawCalls + m_stats.uiDrawCalls;
    // RenderPortrait clears, draws and blits without setting the scissor itself, so it relies on
    // the test being off between frames.
    glDisable(GL_SCISSOR_TEST);
    // Stores the whole window rather than the game's screen, so a capture includes the bars.
    m_frameSize = window;
    CheckErrors("a frame");
}

// Takes ownership of the GL name. Ids count up from 1 and are not reused after a release, so a
// stale id finds nothing instead of another picture.
TextureId GlRenderer::AddTexture(unsigned int name, glm::ivec2 size) {
    const TextureId id = m_nextTexture++;
    m_textures[id] = {name, size};
    return id;
}

unsigned int GlRenderer::PictureTexture(TextureId texture) {
    if (texture == 0)
        return m_white;
    auto it = m_textures.find(texture);
    if (it != m_textures.end())
        return it->second.name;
    // insert reports true only the first time an id is added, so a missing picture asked for every
    // frame is logged once.
    if (m_reportedMissing.insert(texture).second)
        Log::Error("UI picture {} is not a registered texture; drawing it plain", texture);
    return m_white;
}

TextureId GlRenderer::RegisterTexture(std::span<const uint8_t> rgba, int width, int height) {
    // The sign tests come first because a negative size cast to size_t would become huge. A 2 x 3
    // picture must bring exactly 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("Picture of {} bytes does not match its size {} x {}", rgba.size(), width, height);
        return 0;
    }
    if (width > m_maxTextureSize || height > m_maxTextureSize) {
        Log::Error("Picture of {} x {} is larger than this GPU's limit of {}", width, height,
                   m_maxTextureSize);
        return 0;
    }
    // Bottom row first for GL, and premultiplied so filtering never bleeds dark edges.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels(rgba.size());
    // Flips the rows: with height 3, source row 0 goes to target row 2. Adding 127 rounds the
    // division to nearest: colour 201 at alpha 128 is 100.89 and gives 101, where plain truncation
    // would give 100. Alpha 255 leaves colours unchanged.
    for (int row = 0; row < height; ++row) {
        const uint8_t* source = rgba.data() + static_cast<size_t>(row) * rowBytes;
        uint8_t* target = pixels.data() + static_cast<size_t>(height - 1 - row) * rowBytes;
        for (size_t i = 0; i < rowBytes; i += 4) {
            const unsigned alpha = source[i + 3];
            for (size_t c = 0; c < 3; ++c)
                target[i + c] = static_cast<uint8_t>((source[i + c] * alpha + 127) / 255);
            target[i + 3] = static_cast<uint8_t>(alpha);
        }
    }
    const unsigned int name = NewTexture({width, height}, pixels.data());
    CheckErrors("a picture upload");
    return AddTexture(name, {width, height});
}

void GlRenderer::ReleaseTexture(TextureId texture) {
    // Id 0 is never in the map, so releasing it does nothing and the shared white texture
    // survives.
    auto it = m_textures.find(texture);
    if (it == m_textures.end())
        return;
    glDeleteTextures(1, &it->second.name);
    m_textures.erase(it);
}

glm::ivec2 GlRenderer::TextureSize(TextureId texture) const {
    if (texture == 0)
        return {1, 1};
    auto it = m_textures.find(texture);
    // An unknown or released id yields 0 x 0, so a caller must check before dividing by the size.
    return it == m_textures.end() ? glm::ivec2(0) : it->second.size;
}

// Collects the visible meshes, fits an orthographic view around them, draws into a temporary
// framebuffer and keeps only the colour texture. Returns 0 for a size out of range or an unusable
// framebuffer; with no meshes it warns and carries on.
TextureId GlRenderer::RenderPortrait(GameObject& templateInstance, int size) {
    if (size <= 0 || size > m_maxTextureSize) {
        Log::Error("Portrait of '{}': size {} is out of range", templateInstance.Name(), size);
        return 0;
    }
    std::vector<MeshRenderer*> renderers;
    for (MeshRenderer* renderer : templateInstance.GetComponentsInChildren<MeshRenderer>(true))
        if (renderer->Enabled() && renderer->Visible() &&
            ActiveBelow(renderer->GetGameObject(), templateInstance))
            renderers.push_back(renderer);
    if (renderers.empty())
        Log::Warn("Portrait of '{}': nothing to draw", templateInstance.Name());

    // Frame the object's box as the portrait camera sees it.
    const glm::quat rotation = Transform::EulerToQuat(PortraitAngles());
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    // The inverse rotation turns the camera's forward onto +z, and the scale flips that to -z, the
    // direction GL looks along. There is no translation, since the bounds given to glm::ortho do
    // the framing.
    const glm::mat4 view =
        glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::mat4_cast(glm::inverse(rotation));
    Bounds seen;
    for (MeshRenderer* renderer : renderers) {
        const Bounds local = MeshLibrary::Instance().Get(renderer->Mesh()).GetBounds();
        const glm::mat4 toView = view * renderer->GetTransform().LocalToWorld();
        // Each bit of corner picks min or max on one axis: corner 5 (binary 101) is max x, min y,
        // max z. All eight are needed because rotation can make any of them the outermost.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p((corner & 1) ? local.max.x : local.min.x,
                              (corner & 2) ? local.max.y : local.min.y,
                              (corner & 4) ? local.max.z : local.min.z);
            seen.Encapsulate(glm::vec3(toView * glm::vec4(p, 1)));
        }
    }
    if (seen.Empty())
        seen = {glm::vec3(-0.5f), glm::vec3(0.5f)};
    const glm::vec3 centre = seen.Center();
    // A square view around the longer side with a 6% margin: a 2 x 1 box gives 2 * 0.5 * 1.06 =
    // 1.06. The lower limit keeps the projection from collapsing when the box has no extent on
    // screen.
    const float half = std::max(std::max(seen.Size().x, seen.Size().y) * 0.5f * 1.06f, 1e-3f);
    // glm::ortho takes near and far as distances along -z, so the signs flip: a box from z -3 to
    // -1 gives 0.9 and 3.1. The position, 100 units back from the centre, goes to the batcher and
    // mesh pass but does not affect the view matrix.
    GlView portrait{view,
                    glm::ortho(centre.x - half, centre.x + half, centre.y - half, centre.y + half,
                               -seen.max.z - 0.1f, -seen.min.z + 0.1f),
                    glm::vec3(glm::inverse(view) * glm::vec4(centre, 1)) - forward * 100.0f, forward, true};

    const unsigned int texture = NewTexture({size, size}, nullptr);
    GLuint resolve = 0, multisample = 0, colour = 0, depth = 0;
    glGenFramebuffers(1, &resolve);
    glBindFramebuffer(GL_FRAMEBUFFER, resolve);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const int samples = std::min(4, m_maxSamples);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    if (samples > 1) {
        // Draw multisampled and resolve into the texture: item outlines come out smooth.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size, size);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size, size);
        glGenFramebuffers(1, &multisample);
        glBindFramebuffer(GL_FRAMEBUFFER, multisample);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
    }
    // Attaches to whichever framebuffer was bound last: the multisampled one if it was made,
    // otherwise resolve, which already has the texture as its colour.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, size, size);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // Transparent black: the resolved picture is premultiplied, as the UI expects.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_batcher.Build(renderers, portrait.position, portrait.forward);
        m_meshPass.Draw(m_batcher, portrait, Lighting());
        if (multisample) {
            // Resolving samples requires source and target rectangles of equal size, hence the
            // unscaled blit.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, multisample);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve);
            glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        // Must follow the drawing and the resolve, since the smaller levels are computed from the
        // finished picture.
        glGenerateMipmap(GL_TEXTURE_2D);
    } else {
        Log::Error("Portrait of '{}': the offscreen framebuffer is not usable", templateInstance.Name());
    }
    // Both outcomes share this cleanup. Deleting the framebuffers and renderbuffers leaves the
    // texture alive, and the viewport returns to the game's screen.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &resolve);
    if (multisample)
        glDeleteFramebuffers(1, &multisample);
    glDeleteRenderbuffers(1, &depth);
    if (colour)
        glDeleteRenderbuffers(1, &colour);
    glViewport(Screen::Origin().x, Screen::Origin().y, Screen::Width(), Screen::Height());
    CheckErrors("a portrait");
    if (!complete) {
        glDeleteTextures(1, &texture);
        return 0;
    }
    return AddTexture(texture, {size, size});
}

// Gives an empty image until a Render has completed. In a double-buffered window this reads the
// back buffer, whose contents are undefined after a swap, so capture between Render and the swap.
RgbaImage GlRenderer::CaptureFrame() {
    if (m_frameSize.x <= 0 || m_frameSize.y <= 0)
        return {};
    RgbaImage image{m_frameSize.x, m_frameSize.y, {}};
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(image.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    CheckErrors("a screen capture");
    image.pixels.resize(bottomUp.size());
    // GL returns the bottom row first, so rows are copied in reverse to put the top row first,
    // mirroring the flip in RegisterTexture.
    for (int row = 0; row < image.height; ++row)
        std::memcpy(&image.pixels[static_cast<size_t>(row) * rowBytes],
                    &bottomUp[static_cast<size_t>(image.height - 1 - row) * rowBytes], rowBytes);
    // The window's alpha is whatever blending left there; a screenshot is opaque.
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        image.pixels[i] = 255;
    return image;
}

} // namespace engine
