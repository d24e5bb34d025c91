#include "app/Window.h"

#include "app/GameHost.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/SdlInput.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/SdlTtfFont.h"
#include "engine/ui/UiSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {
constexpr double kMaxFrameSeconds = 0.1; // a stall (a dragged window) is not replayed as game time
// The game is portrait: its screen's shape stays between these, letterboxed inside the window.
constexpr double kNarrowest = 9.0 / 21.0;
constexpr double kWidest = 3.0 / 4.0;

} // namespace

Window::Window() = default;

Window::~Window() {
    m_renderer.reset();
    if (m_context)
        SDL_GL_DeleteContext(m_context);
    if (m_window)
        SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::Open(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::Log::Error("Cannot start the video system: {}", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!m_window) {
        // Some drivers refuse multisampling; try once without it.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    }
    if (!m_window) {
        engine::Log::Error("Cannot open a window: {}", SDL_GetError());
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        engine::Log::Error("Cannot create an OpenGL 3.3 context: {}", SDL_GetError());
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    m_renderer = engine::GlRenderer::Create();
    if (!m_renderer)
        return false;
    engine::Renderer::SetInstance(m_renderer.get());
    SyncScreenSize();
    return true;
}

void Window::SyncScreenSize() {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    if (width <= 0 || height <= 0)
        return;
    const glm::ivec2 window(width, height);
    glm::ivec2 screen = window;
    const double aspect = static_cast<double>(width) / height;
    if (aspect > kWidest)
        screen.x = static_cast<int>(std::lround(height * kWidest));
    else if (aspect < kNarrowest)
        screen.y = static_cast<int>(std::lround(width / kNarrowest));
    engine::Screen::SetFrame((window - screen) / 2, screen, window);
}

void Window::Draw() {
    auto& ui = engine::Runtime::Current().System<engine::UiSystem>();
    engine::RenderFrame frame; // the renderer gathers the particle systems itself
    frame.cameras = engine::Camera::AllCameras();
    frame.ui = &ui.DrawList();
    m_renderer->Render(frame);
}

int Window::Run(GameHost& host, const AppOptions& options) {
    engine::Runtime& runtime = host.Runtime();
    runtime.System<engine::UiSystem>().Font(std::make_unique<engine::SdlTtfFont>());
    engine::SdlInput input;
    const bool capture = !options.screenshot.empty();
    const int frames = capture ? std::max(options.frames, 1) : 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    bool running = true;
    for (int frame = 1; running; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                running = false;
            else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                SyncScreenSize();
            input.HandleEvent(event);
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        // A screenshot run steps exactly 1/60 s per frame so the same frames give the same picture.
        const double dt = capture ? 1.0 / 60 : std::min(kMaxFrameSeconds, static_cast<double>(now - last) / frequency);
        last = now;
        if (!input.Paused())
            runtime.Step(static_cast<float>(dt));
        Draw();
        if (capture && frame >= frames) {
            const bool saved = m_renderer->SaveScreenshot(options.screenshot);
            if (saved)
                engine::Log::Info("Saved {} after {} frames", options.screenshot, frame);
            running = false;
            if (!saved)
                return 1;
        }
        SDL_GL_SwapWindow(m_window);
    }
    return 0;
}

} // namespace app
