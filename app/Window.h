#pragma once

#include "app/AppOptions.h"

#include <iosfwd>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {
class GlRenderer;
}

namespace app {

class GameHost;

// The game in an SDL window with an OpenGL 3.3 context: events in, fixed-step engine frames,
// the picture out. Portrait 540 x 960 by default, resizable and high-DPI aware.
class Window {
  public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False, with the reason logged, when no window or GL context could be made.
    bool Open(const std::string& title, int width, int height);
    // Runs frames until the window is closed, or until `frames` frames when a screenshot is asked for.
    int Run(GameHost& host, const AppOptions& options);
    // Runs drive requests from in against the window's game, answering on out; "screenshot" with a
    // "path" draws the current frame and saves it as a PNG.
    int RunDrive(GameHost& host, std::istream& in, std::ostream& out);

  private:
    void SyncScreenSize();
    void PrepareUi(GameHost& host);
    void Draw();

    // The frame cap for this run: --fps, else 60 unless vsync holds the frames back.
    double FrameCap(const AppOptions& options) const;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    std::unique_ptr<engine::GlRenderer> m_renderer;
    bool m_vsync = false; // the driver took a swap interval of 1
};

} // namespace app
