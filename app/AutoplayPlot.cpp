#include "app/AutoplayPlot.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

namespace app {

namespace {

constexpr int kWidth = 1400, kHeight = 640;
constexpr int kLeft = 70, kRight = 20, kTop = 30, kBottom = 60;

struct Colour {
    uint8_t r, g, b;
};
constexpr Colour kInk{40, 40, 40}, kGrid{220, 220, 220}, kCleared{70, 120, 200}, kFailed{210, 60, 50},
    kUntimed{170, 170, 170}, kRate{40, 160, 70};

// Digits 3 x 5, one row per 3 bits, for the tick labels.
constexpr std::array<std::array<uint8_t, 5>, 10> kDigits{{{7, 5, 5, 5, 7},
                                                          {2, 6, 2, 2, 7},
                                                          {7, 1, 7, 4, 7},
                                                          {7, 1, 7, 1, 7},
                                                          {5, 5, 7, 1, 1},
                                                          {7, 4, 7, 1, 7},
                                                          {7, 4, 7, 5, 7},
                                                          {7, 1, 1, 1, 1},
                                                          {7, 5, 7, 5, 7},
                                                          {7, 5, 7, 1, 7}}};

class Canvas {
  public:
    Canvas() : m_pixels(static_cast<size_t>(kWidth) * kHeight * 3, 255) {}

    void Fill(int x0, int y0, int x1, int y1, Colour c) {
        for (int y = std::max(0, std::min(y0, y1)); y <= std::min(kHeight - 1, std::max(y0, y1)); ++y)
            for (int x = std::max(0, std::min(x0, x1)); x <= std::min(kWidth - 1, std::max(x0, x1)); ++x) {
                uint8_t* p = &m_pixels[(static_cast<size_t>(y) * kWidth + x) * 3];
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            }
    }
    void Line(int x0, int y0, int x1, int y1, Colour c, int thickness) {
        const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
        for (int i = 0; i <= steps; ++i) {
            const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
            Fill(x - thickness / 2, y - thickness / 2, x + thickness / 2, y + thickness / 2, c);
        }
    }
    // A number in the digit font, `scale` pixels a dot, centred on x when `centred`.
    void Number(int value, int x, int y, int scale, bool centred) {
        const std::string text = std::to_string(value);
        const int width = static_cast<int>(text.size()) * 4 * scale - scale;
        if (centred)
            x -= width / 2;
        for (const char digit : text) {
            const auto& rows = kDigits[static_cast<size_t>(digit - '0')];
            for (int row = 0; row < 5; ++row)
                for (int column = 0; column < 3; ++column)
                    if (rows[static_cast<size_t>(row)] & (4 >> column))
                        Fill(x + column * scale, y + row * scale, x + column * scale + scale - 1,
                             y + row * scale + scale - 1, kInk);
            x += 4 * scale;
        }
    }
    bool Save(const std::filesystem::path& file) const {
        return stbi_write_png(file.string().c_str(), kWidth, kHeight, 3, m_pixels.data(), kWidth * 3) != 0;
    }

  private:
    std::vector<uint8_t> m_pixels;
};

struct StagePoint {
    double share = 0;
    double clearRate = 0;
    bool cleared = false;
    bool timed = false;
};

} // namespace

bool WritePlot(const std::filesystem::path& file, const std::vector<LevelAttempt>& attempts, int from,
               int to) {
    std::map<int, StagePoint> points;
    std::map<int, int> tries, wins;
    for (const LevelAttempt& a : attempts) {
        StagePoint& point = points[a.stage];
        ++tries[a.stage];
        wins[a.stage] += a.Cleared();
        // The share shown is that of the clearing attempt, else of the last one.
        if (!point.cleared) {
            point.timed = a.timeLimit > 0;
            point.share = point.timed ? std::clamp(a.timeUsed / a.timeLimit, 0.0, 1.0) : 0;
            point.cleared = a.Cleared();
        }
        point.clearRate = static_cast<double>(wins[a.stage]) / tries[a.stage];
    }

    Canvas canvas;
    const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    const int stages = std::max(1, to - from + 1);
    auto xOf = [&](double index) { return kLeft + static_cast<int>(std::lround(index * plotW / stages)); };
    auto yOf = [&](double value) { return kTop + plotH - static_cast<int>(std::lround(value * plotH)); };
    for (int quarter = 0; quarter <= 4; ++quarter) {
        const int y = yOf(quarter / 4.0);
        canvas.Line(kLeft, y, kLeft + plotW, y, kGrid, 1);
        canvas.Line(kLeft - 8, y, kLeft, y, kInk, 2);
        canvas.Number(quarter * 25, kLeft - 50, y - 7, 3, false);
    }
    for (const auto& [stage, point] : points) {
        const int index = stage - from;
        const int x0 = xOf(index) + 1, x1 = std::max(x0, xOf(index + 1) - 1);
        const Colour colour = !point.timed ? kUntimed : point.cleared ? kCleared : kFailed;
        canvas.Fill(x0, yOf(point.timed ? point.share : 0.02), x1, yOf(0), colour);
    }
    int lastX = -1, lastY = -1;
    for (const auto& [stage, point] : points) {
        const int x = (xOf(stage - from) + xOf(stage - from + 1)) / 2, y = yOf(point.clearRate);
        if (lastX >= 0)
            canvas.Line(lastX, lastY, x, y, kRate, 3);
        lastX = x, lastY = y;
    }
    canvas.Line(kLeft, kTop, kLeft, kTop + plotH, kInk, 2);
    canvas.Line(kLeft, kTop + plotH, kLeft + plotW, kTop + plotH, kInk, 2);
    const int tickEvery = stages > 50 ? 10 : stages > 10 ? 5 : 1;
    for (int stage = from; stage <= to; ++stage)
        if (stage == from || stage % tickEvery == 0) {
            const int x = (xOf(stage - from) + xOf(stage - from + 1)) / 2;
            canvas.Line(x, kTop + plotH, x, kTop + plotH + 8, kInk, 2);
            canvas.Number(stage, x, kTop + plotH + 16, 3, true);
        }
    // A legend of colour swatches: cleared, never cleared, no timer, clear rate.
    int legendX = kLeft + 10;
    for (const Colour colour : {kCleared, kFailed, kUntimed, kRate}) {
        canvas.Fill(legendX, kHeight - 22, legendX + 30, kHeight - 10, colour);
        legendX += 50;
    }
    return canvas.Save(file);
}

} // namespace app
