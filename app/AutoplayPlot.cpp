/*
 * Draws the difficulty chart pixel by pixel into an RGB buffer in memory and writes it out as a
 * PNG. WritePlot first folds the attempts into one point per stage, then paints from back to
 * front: grid and scale, bars, clear rate line, axes, stage numbers and legend. That order
 * matters, because a later shape overwrites what lies under it; text alone is mixed with its
 * background. Coordinates are pixels with y growing downwards, and two lambdas turn a stage index
 * or a share into them.
 */
#include "app/AutoplayPlot.h"

#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace app {

namespace {

constexpr int kWidth = 1400, kHeight = 640;
// The margins leave a plot area of 1310 by 550 pixels: 1400 - 70 - 20 across and 640 - 30 - 60
// down. Title, scale and legend sit in these margins at fixed offsets, so a narrower margin can
// push them into the plot.
constexpr int kLeft = 70, kRight = 20, kTop = 30, kBottom = 60;

struct Colour {
    uint8_t r, g, b;
};
constexpr Colour kInk{40, 40, 40}, kGrid{220, 220, 220}, kCleared{70, 120, 200}, kFailed{210, 60, 50},
    kUntimed{170, 170, 170}, kRate{40, 160, 70};

// A TrueType font read whole from its file; without it the plot is drawn without words.
struct Font {
    explicit Font(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The empty check comes first: a file that cannot be opened leaves no bytes for the font
        // parser to read.
        ready = !data.empty() &&
                stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) != 0;
    }
    bool Ready() const { return ready; }
    // Advances are summed in the font's own units and rounded once; Label rounds after each glyph,
    // so drawn text can differ from this width by a few pixels.
    int Width(const std::string& text, float scale) const {
        int width = 0;
        for (const char c : text) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
            width += advance;
        }
        return static_cast<int>(std::lround(width * scale));
    }

    // The font info points into these bytes, so they must stay in place while it is used; a copied
    // Font would still read the buffer of its source.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ready = false;
};

class Canvas {
  public:
    Canvas() : m_pixels(static_cast<size_t>(kWidth) * kHeight * 3, 255) {}

    // Both corners are included and may come in either order; parts outside the canvas are
    // clipped.
    void Fill(int x0, int y0, int x1, int y1, Colour c) {
        for (int y = std::max(0, std::min(y0, y1)); y <= std::min(kHeight - 1, std::max(y0, y1)); ++y)
            for (int x = std::max(0, std::min(x0, x1)); x <= std::min(kWidth - 1, std::max(x0, x1)); ++x) {
                uint8_t* p = &m_pixels[(static_cast<size_t>(y) * kWidth + x) * 3];
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            }
    }
    void Line(int x0, int y0, int x1, int y1, Colour c, int thickness) {
        // One step per pixel of the longer axis leaves no gaps, and the minimum of 1 avoids
        // dividing by zero when both ends are the same point.
        const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
        for (int i = 0; i <= steps; ++i) {
            const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
            Fill(x - thickness / 2, y - thickness / 2, x + thickness / 2, y + thickness / 2, c);
        }
    }
    // Text in the given font, `pixels` high, left-aligned at x or centred on it; baseline below y.
    void Label(const Font& font, const std::string& text, int x, int y, float pixels, bool centred) {
        if (!font.Ready())
            return;
        const float scale = stbtt_ScaleForPixelHeight(&font.info, pixels);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
        if (centred)
            x -= font.Width(text, scale) / 2;
        // The ascent is the height above the baseline, so adding it makes y the top of the text.
        const int baseline = y + static_cast<int>(std::lround(ascent * scale));
        for (const char c : text) {
            int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetCodepointHMetrics(&font.info, c, &advance, &bearing);
            stbtt_GetCodepointBitmapBox(&font.info, c, scale, scale, &x0, &y0, &x1, &y1);
            const int w = x1 - x0, h = y1 - y0;
            // A space has an empty box: nothing is drawn, but the pen still advances below.
            if (w > 0 && h > 0) {
                std::vector<uint8_t> glyph(static_cast<size_t>(w) * h);
                stbtt_MakeCodepointBitmap(&font.info, glyph.data(), w, h, w, scale, scale, c);
                for (int gy = 0; gy < h; ++gy)
                    for (int gx = 0; gx < w; ++gx)
                        Blend(x + x0 + gx, baseline + y0 + gy, kInk, glyph[static_cast<size_t>(gy) * w + gx]);
            }
            x += static_cast<int>(std::lround(advance * scale));
        }
    }
    bool Save(const std::filesystem::path& file) const {
        return stbi_write_png(file.string().c_str(), kWidth, kHeight, 3, m_pixels.data(), kWidth * 3) != 0;
    }

  private:
    void Blend(int x, int y, Colour c, uint8_t alpha) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || alpha == 0)
            return;
        uint8_t* p = &m_pixels[(static_cast<size_t>(y) * kWidth + x) * 3];
        // Weighted mean in integers: ink 40 over white 255 at alpha 128 gives (255 * 127 + 40 *
        // 128) / 255 = 147.
        const auto mix = [alpha](uint8_t from, uint8_t to) {
            return static_cast<uint8_t>((from * (255 - alpha) + to * alpha) / 255);
        };
        p[0] = mix(p[0], c.r), p[1] = mix(p[1], c.g), p[2] = mix(p[2], c.b);
    }

    std::vector<uint8_t> m_pixels;
};

// The clear rate counts the stage's attempts together; the other fields describe a single attempt.
struct StagePoint {
    double share = 0;
    double clearRate = 0;
    bool cleared = false;
    bool timed = false;
};

} // namespace

bool WritePlot(const std::filesystem::path& file, const std::vector<LevelAttempt>& attempts, int from, int to,
               const std::filesystem::path& fontFile) {
    const Font font(fontFile);
    std::map<int, StagePoint> points;
    std::map<int, int> tries, wins;
    for (const LevelAttempt& a : attempts) {
        // A stage failed at 60 of 60 s and then cleared at 45 of 60 s ends with share 0.75 and
        // clear rate 0.5. After the first clear, further attempts change the rate alone.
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
    // At least 1, since xOf divides by it.
    const int stages = std::max(1, to - from + 1);
    auto xOf = [&](double index) { return kLeft + static_cast<int>(std::lround(index * plotW / stages)); };
    // Share 0 lands on the bottom axis at y = 580 and share 1 at y = 30.
    auto yOf = [&](double value) { return kTop + plotH - static_cast<int>(std::lround(value * plotH)); };
    for (int quarter = 0; quarter <= 4; ++quarter) {
        const int y = yOf(quarter / 4.0);
        canvas.Line(kLeft, y, kLeft + plotW, y, kGrid, 1);
        canvas.Line(kLeft - 8, y, kLeft, y, kInk, 2);
        canvas.Label(font, std::to_string(quarter * 25) + "%", kLeft - 58, y - 9, 18, false);
    }
    for (const auto& [stage, point] : points) {
        const int index = stage - from;
        // One column stays blank between bars: with 100 stages the first covers x 71 to 82 and the
        // second starts at 84. The max keeps a bar one pixel wide when stages are packed tighter
        // than that.
        const int x0 = xOf(index) + 1, x1 = std::max(x0, xOf(index + 1) - 1);
        const Colour colour = !point.timed ? kUntimed : point.cleared ? kCleared : kFailed;
        // A stage without a timer has no share to show, so it gets a stub of 0.02, 11 pixels high.
        canvas.Fill(x0, yOf(point.timed ? point.share : 0.02), x1, yOf(0), colour);
    }
    int lastX = -1, lastY = -1;
    for (const auto& [stage, point] : points) {
        const int x = (xOf(stage - from) + xOf(stage - from + 1)) / 2, y = yOf(point.clearRate);
        // The map is sorted by stage, so the line runs left to right; it joins neighbouring points
        // directly across stages that have no attempts.
        if (lastX >= 0)
            canvas.Line(lastX, lastY, x, y, kRate, 3);
        lastX = x, lastY = y;
    }
    canvas.Line(kLeft, kTop, kLeft, kTop + plotH, kInk, 2);
    canvas.Line(kLeft, kTop + plotH, kLeft + plotW, kTop + plotH, kInk, 2);
    // Up to 10 stages tick singly, 11 to 50 by fives, more by tens. The first stage is ticked as
    // well, so 3 to 40 gives 3, 5, 10, 15 and so on.
    const int tickEvery = stages > 50 ? 10 : stages > 10 ? 5 : 1;
    for (int stage = from; stage <= to; ++stage)
        if (stage == from || stage % tickEvery == 0) {
            const int x = (xOf(stage - from) + xOf(stage - from + 1)) / 2;
            canvas.Line(x, kTop + plotH, x, kTop + plotH + 8, kInk, 2);
            canvas.Label(font, std::to_string(stage), x, kTop + plotH + 12, 18, true);
        }
    canvas.Label(font, "stage", kLeft + plotW - 50, kHeight - 27, 18, false);
    canvas.Label(font, "Difficulty: time used as a share of the level's time, and the clear rate", kLeft + 10,
                 4, 20, false);
    // The legend: what each colour means.
    int legendX = kLeft + 10;
    for (const auto& [colour, meaning] :
         {std::pair{kCleared, "time used, cleared"}, std::pair{kFailed, "time used, never cleared"},
          std::pair{kUntimed, "no timer"}, std::pair{kRate, "clear rate"}}) {
        canvas.Fill(legendX, kHeight - 22, legendX + 30, kHeight - 10, colour);
        canvas.Label(font, meaning, legendX + 38, kHeight - 27, 18, false);
        legendX += 60 + font.Width(meaning, font.Ready() ? stbtt_ScaleForPixelHeight(&font.info, 18) : 0);
    }
    return canvas.Save(file);
}

} // namespace app
