/*
 * Owns the SDL window, its OpenGL context and the renderer, and runs the game in them in one of
 * two ways. Open has to succeed first, since both loops draw through the renderer it creates. Run
 * is the live loop: it handles events, steps the runtime by the time passed, draws, swaps and
 * waits for the frame cap. RunDrive lets a DriveSession set the pace and draws here only when a
 * screenshot is requested. Both share PrepareUi and Draw, and SyncScreenSize keeps the game's
 * portrait frame fitted to the window.
 */
#include "app/Window.h"

#include "app/DriveSession.h"
#include "app/GameHost.h"

#include "engine/core/FrameLimiter.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/SdlInput.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/SdlTtfFont.h"
#include "engine/ui/UiSystem.h"
#include "game/services/AccessOptions.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace app {

namespace {
// After a stall of 2 s the next step is 0.1 s, and the other 1.9 s never reach the game.
constexpr double kMaxFrameSeconds = 0.1; // a stall (a dragged window) is not replayed as game time
constexpr double kDefaultFps = 60;
// The game is portrait: its screen's shape stays between these, letterboxed inside the window.
constexpr double kNarrowest = 9.0 / 21.0;
constexpr double kWidest = 3.0 / 4.0;

} // namespace

Window::Window() = default;

// The renderer goes first, while the context its GL objects live in still exists, then the
// context, then the window. The null checks cover an Open that failed halfway.
Window::~Window() {
    m_renderer.reset();
    if (m_context)
        SDL_GL_DeleteContext(m_context);
    if (m_window)
        SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Returns false at the first step that fails and leaves whatever was already created to the
// destructor.
bool Window::Open(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::Log::Error("Cannot start the video system: {}", SDL_GetError());
        return false;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    m_window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!m_window) {
        // Some drivers refuse multisampling; try once without it.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                    height, flags);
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
    // True only if the driver accepted the swap interval and also reports a non-zero one. FrameCap
    // relies on this: with vsync the swap itself paces the loop.
    m_vsync = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() != 0;
    m_renderer = engine::GlRenderer::Create();
    if (!m_renderer)
        return false;
    engine::Renderer::SetInstance(m_renderer.get());
    // Sets the frame once at the start; after that Run repeats it only when the window's size
    // changes.
    SyncScreenSize();
    return true;
}

// Measures in drawable pixels, which can outnumber the window's own units on a high-DPI display.
void Window::SyncScreenSize() {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    // A window with no drawable area keeps its last frame, which also avoids dividing by a zero
    // height below.
    if (width <= 0 || height <= 0)
        return;
    const glm::ivec2 window(width, height);
    glm::ivec2 screen = window;
    const double aspect = static_cast<double>(width) / height;
    // A 1920x1080 window has an aspect of 1.78, above 0.75, so the screen becomes 810x1080. A
    // 1000x3000 window, at 0.33, is below 0.43 and gets 1000x2333.
    if (aspect > kWidest)
        screen.x = static_cast<int>(std::lround(height * kWidest));
    else if (aspect < kNarrowest)
        screen.y = static_cast<int>(std::lround(width / kNarrowest));
    // Half of the space left over is the offset that centres the screen: (1920 - 810) / 2 = 555
    // pixels on the left in the first case.
    engine::Screen::SetFrame((window - screen) / 2, screen, window);
}

// Draws without swapping. Callers save a screenshot before they swap, because a swap leaves the
// back buffer's contents undefined.
void Window::Draw() {
    auto& ui = engine::Runtime::Current().System<engine::UiSystem>();
    engine::RenderFrame frame; // the renderer gathers the particle systems itself
    frame.cameras = engine::Camera::AllCameras();
    frame.ui = &ui.DrawList();
    // Set on each frame, so a change of the low-power option shows in the next picture.
    m_renderer->Antialiasing(!game::AccessOptions::On(game::AccessOption::LowPower));
    m_renderer->Render(frame);
}

void Window::PrepareUi(GameHost& host) {
    host.Runtime().System<engine::UiSystem>().Font(std::make_unique<engine::SdlTtfFont>());
}

int Window::RunDrive(GameHost& host, std::istream& in, std::ostream& out) {
    PrepareUi(host);
    DriveSession session(host);
    // The handler captures this; the session is local to this call, so it cannot outlive the
    // window. A DriveError thrown here becomes an error answer.
    session.AddCommand("screenshot", [this](const DriveSession::Json& request) {
        if (!request.contains("path") || !request["path"].is_string())
            throw DriveError("'screenshot' needs the \"path\" of the PNG to write");
        const std::string path = request["path"].get<std::string>();
        // There is no event loop in this mode, so this is where SDL gets to process the window
        // system's messages.
        SDL_PumpEvents();
        Draw();
        if (!m_renderer->SaveScreenshot(path))
            throw DriveError("could not write " + path);
        SDL_GL_SwapWindow(m_window);
        return DriveSession::Json{{"path", path}};
    });
    return session.Run(in, out);
}

// The first rule that applies wins: the fps option, a screenshot run, low power, vsync, then 60.
// Zero means no cap. Low power stands before vsync, so a cap of 30 still holds on a display that
// swaps 60 times a second.
double Window::FrameCap(const AppOptions& options) const {
    if (options.fps)
        return *options.fps;
    // A screenshot run steps fixed frames, so it may as well draw them as fast as it can.
    if (!options.screenshot.empty())
        return 0;
    if (const int lowPower = game::AccessOptions::FrameCap(); lowPower > 0)
        return lowPower;
    if (m_vsync)
        return 0;
    return kDefaultFps;
}

int Window::Run(GameHost& host, const AppOptions& options) {
    engine::Runtime& runtime = host.Runtime();
    PrepareUi(host);
    engine::SdlInput input;
    const bool capture = !options.screenshot.empty();
    // At least one frame is stepped and drawn before a capture, even if the option asks for zero
    // or fewer.
    const int frames = capture ? std::max(options.frames, 1) : 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    engine::FrameLimiter limiter(FrameCap(options));
    engine::Log::Info("Frame cap: {}", limiter.Fps() > 0
                                           ? std::to_string(static_cast<int>(limiter.Fps())) + " fps"
                                           : std::string(m_vsync ? "vsync" : "none"));
    bool running = true;
    for (int frame = 1; running; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                running = false;
            else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                SyncScreenSize();
            // The input gets each event, including the quit and resize events already handled
            // above.
            input.HandleEvent(event);
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        // A screenshot run steps exactly 1/60 s per frame so the same frames give the same picture.
        const double dt =
            capture ? 1.0 / 60 : std::min(kMaxFrameSeconds, static_cast<double>(now - last) / frequency);
        // Moves on even while the input is paused, so the time spent in a pause is not added to
        // the first step after it.
        last = now;
        // A pause stops the game's time but not the drawing, so the window keeps its picture.
        if (!input.Paused())
            runtime.Step(static_cast<float>(dt));
        Draw();
        // Frames count from 1, so a request for 60 is saved after 60 passes, which is one second
        // of game time if nothing paused it.
        if (capture && frame >= frames) {
            const bool saved = m_renderer->SaveScreenshot(options.screenshot);
            if (saved)
                engine::Log::Info("Saved {} after {} frames", options.screenshot, frame);
            running = false;
            // A failed save leaves at once with exit code 1; after a good one the loop finishes
            // this pass and returns 0.
            if (!saved)
                return 1;
        }
        SDL_GL_SwapWindow(m_window);
        // The low-power switch may have moved in the settings.
        if (const double cap = FrameCap(options); std::abs(cap - limiter.Fps()) > 0.5) {
            // Replaced only when the cap has moved by more than 0.5, so a tiny rounding difference
            // does not restart the limiter on every frame.
            limiter = engine::FrameLimiter(cap);
            engine::Log::Info("Frame cap: {} fps", static_cast<int>(cap));
        }
        // The limiter gets the time in seconds from the same counter that measures the frames; a
        // result of zero or less means the frame is already due.
        const double wait = limiter.WaitSeconds(static_cast<double>(SDL_GetPerformanceCounter()) / frequency);
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    return 0;
}

} // namespace app
