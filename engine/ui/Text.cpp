/*
 * Lays a string out in font pixels and emits one quad for each glyph that has ink. Value decodes
 * the UTF-8 once, and BreakLines cuts the codepoints into lines, which Populate draws and the two
 * Preferred methods measure. Measuring already asks the font for glyphs, so layout alone can fill
 * its atlas. Populate maps the lines to the screen through the element's transform and writes uv
 * in atlas pixels, which UiSystem::Build turns into fractions once all text is in.
 */
#include "engine/ui/Text.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {

namespace {

// Malformed sequences become U+FFFD, one per bad byte, so a broken locale string still shows.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        char32_t codepoint = lead;
        bool valid = true;
        // The lead byte's high bits give the number of continuation bytes, and its low bits start
        // the codepoint. For C3 A9, the lead leaves 3 and one byte to come; 3 * 64 + 0x29 gives
        // 0xE9.
        if (lead >= 0x80) {
            if ((lead & 0xE0) == 0xC0) {
                extra = 1;
                codepoint = lead & 0x1F;
            } else if ((lead & 0xF0) == 0xE0) {
                extra = 2;
                codepoint = lead & 0x0F;
            } else if ((lead & 0xF8) == 0xF0) {
                extra = 3;
                codepoint = lead & 0x07;
            } else {
                valid = false;
            }
        }
        // Checked before the loop below reads ahead, so a sequence cut off by the end of the
        // string counts as malformed.
        valid = valid && i + extra < text.size();
        for (size_t k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            codepoint = (codepoint << 6) | (next & 0x3F);
        }
        if (!valid || codepoint > 0x10FFFF) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so a good character right after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(codepoint);
        i += extra + 1;
    }
    return out;
}

// Line breaks happen only at these. A no-break space is not among them, so it holds its neighbours
// together as one word.
bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

} // namespace

void Text::Value(std::string value) {
    if (value == m_value)
        return;
    m_value = std::move(value);
    // Kept in step with m_value here, so layout never has to decode.
    m_codepoints = DecodeUtf8(m_value);
}

int Text::PixelSize() const {
    const Canvas* canvas = GetGameObject().GetComponentInParent<Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // At 40 units and a canvas scale of 1.5 this is 60. The floor of 1 lets the callers divide by
    // the result.
    return std::max(1, static_cast<int>(std::lround(DrawnSize() * scale)));
}

// Greedy wrapping: a word joins the line while it fits. With every advance 10 and maxWidth 50, "ab
// cde f" gives "ab", since 20 + 10 + 30 is too wide, then "cde f" at exactly 50. A maxWidth of 0
// or less breaks at newlines only.
std::vector<Text::Line> Text::BreakLines(IFont& font, int pixelSize, float maxWidth) const {
    // Absorbs float rounding, so that text in a box sized to its own PreferredWidth does not wrap
    // its last word.
    constexpr float kSlack = 1e-3f;
    const std::u32string& s = m_codepoints;
    auto advance = [&](size_t i) { return font.Glyph(s[i], pixelSize, m_bold).advance; };
    std::vector<Line> lines;
    size_t paragraph = 0;
    // The <= lets an empty string, or the end after a final newline, still yield a line. The
    // result therefore holds at least one, and lines.size() - 1 in the callers cannot underflow.
    while (paragraph <= s.size()) {
        const size_t found = s.find(U'\n', paragraph);
        const size_t end = found == std::u32string::npos ? s.size() : found;
        Line line{paragraph, paragraph, 0};
        bool hasWord = false;
        size_t i = paragraph;
        while (i < end) {
            size_t wordStart = i;
            float blanks = 0;
            while (wordStart < end && IsBlank(s[wordStart]))
                blanks += advance(wordStart++);
            if (wordStart == end)
                break; // trailing blanks take no room
            size_t wordEnd = wordStart;
            float word = 0;
            while (wordEnd < end && !IsBlank(s[wordEnd]))
                word += advance(wordEnd++);
            const float candidate = line.width + blanks + word;
            if (maxWidth <= 0 || candidate <= maxWidth + kSlack) {
                line.width = candidate;
                line.end = wordEnd;
                hasWord = true;
                i = wordEnd;
            } else if (hasWord) {
                // The word starts the next line; the blanks before it vanish at the break.
                lines.push_back(line);
                line = {wordStart, wordStart, 0};
                hasWord = false;
                i = wordStart;
            } else {
                // A word wider than a whole line breaks between characters (at least one per line).
                float width = line.width + blanks;
                size_t cut = wordStart;
                // With every advance 10 and maxWidth 50, an eight-letter word is cut after five;
                // the other three go round the loop again as a new word. The first character is
                // taken whatever its width, or i would never move on.
                while (cut < wordEnd && (cut == wordStart || width + advance(cut) <= maxWidth + kSlack))
                    width += advance(cut++);
                line.end = cut;
                line.width = width;
                lines.push_back(line);
                line = {cut, cut, 0};
                i = cut;
            }
        }
        lines.push_back(line);
        paragraph = end + 1;
    }
    return lines;
}

float Text::PreferredWidth() const {
    IFont& font = Runtime::Current().System<UiSystem>().Font();
    const int pixelSize = PixelSize();
    float widest = 0;
    for (const Line& line : BreakLines(font, pixelSize, 0))
        widest = std::max(widest, line.width);
    // Back from font pixels to canvas units: 90 pixels at 60 px for a 40 unit font are 60 units.
    return widest * DrawnSize() / static_cast<float>(pixelSize);
}

float Text::PreferredHeight() const {
    IFont& font = Runtime::Current().System<UiSystem>().Font();
    const int pixelSize = PixelSize();
    const float unitsPerPixel = DrawnSize() / static_cast<float>(pixelSize);
    const float maxWidth = m_wrap ? Rect().Size().x / unitsPerPixel : 0;
    const auto lines = BreakLines(font, pixelSize, maxWidth);
    const FontMetrics metrics = font.Metrics(pixelSize, m_bold);
    // Only the gaps between baselines count as line heights. Three lines with a line height of 50,
    // an ascent of 38 and a descent of 10 take 2 * 50 + 48 = 148 pixels.
    const float height = static_cast<float>(lines.size() - 1) * metrics.lineHeight * m_lineSpacing +
                         metrics.ascent + metrics.descent;
    return height * unitsPerPixel;
}

void Text::Populate(UiDrawList& list, float alpha, IFont& font) {
    const glm::vec4 color = FinalColor(alpha);
    if (color.a <= 0 || m_codepoints.empty() || m_fontSize <= 0)
        return;
    const RectTransform& rect = Rect();
    const engine::Rect box = rect.LocalRect();
    const int pixelSize = PixelSize();
    // Layout runs in font pixels; r converts local units to them.
    const float r = static_cast<float>(pixelSize) / DrawnSize();
    const auto lines = BreakLines(font, pixelSize, m_wrap ? box.width * r : 0);
    const FontMetrics metrics = font.Metrics(pixelSize, m_bold);
    const float lineHeight = metrics.lineHeight * m_lineSpacing;
    const float blockHeight =
        static_cast<float>(lines.size() - 1) * lineHeight + metrics.ascent + metrics.descent;
    // Relies on TextAnchor listing left, center, right within upper, middle, lower: MiddleRight is
    // 5, so column 2 and row 1. Reordering the enum would break this.
    const int column = static_cast<int>(m_alignment) % 3;
    const int row = static_cast<int>(m_alignment) / 3;
    const float left = box.x * r;
    const float right = (box.x + box.width) * r;
    const float top = (box.y + box.height) * r;
    const float bottom = box.y * r;
    float baseline = row == 0 ? top - metrics.ascent
                     : row == 1
                         ? (top + bottom) / 2 + blockHeight / 2 - metrics.ascent
                         : bottom + metrics.descent + static_cast<float>(lines.size() - 1) * lineHeight;

    // The canvas maps the element's plane to the screen affinely: find the images of its axes once.
    rect.SyncLayout();
    const Transform& transform = GetTransform();
    const glm::vec2 origin = rect.WorldToScreen(transform.TransformPoint({0, 0, 0}));
    // Dividing by r makes each axis the screen step for one font pixel, so toScreen takes layout
    // coordinates directly and the quads follow the element's rotation and scale.
    const glm::vec2 axisX = (rect.WorldToScreen(transform.TransformPoint({1, 0, 0})) - origin) / r;
    const glm::vec2 axisY = (rect.WorldToScreen(transform.TransformPoint({0, 1, 0})) - origin) / r;
    auto toScreen = [&](float x, float y) { return origin + axisX * x + axisY * y; };

    for (const Line& line : lines) {
        float pen = column == 0   ? left
                    : column == 1 ? (left + right) / 2 - line.width / 2
                                  : right - line.width;
        for (size_t i = line.begin; i < line.end; ++i) {
            const GlyphInfo glyph = font.Glyph(m_codepoints[i], pixelSize, m_bold);
            if (glyph.size.x > 0 && glyph.size.y > 0) {
                const float x0 = pen + glyph.offset.x;
                const float y1 = baseline + glyph.offset.y;
                const float x1 = x0 + glyph.size.x;
                const float y0 = y1 - glyph.size.y;
                UiQuad quad;
                quad.corners[0] = toScreen(x0, y0);
                quad.corners[1] = toScreen(x1, y0);
                quad.corners[2] = toScreen(x1, y1);
                quad.corners[3] = toScreen(x0, y1);
                // In atlas rows from the top: the quad's bottom edge samples the glyph's last row.
                const glm::vec4 a{glyph.atlasRect};
                // atlasRect is x, y, width, height, so a.w is the height here. The values stay in
                // pixels because the atlas may still grow before the frame's list is complete.
                quad.uv = {a.x, a.y + a.w, a.x + a.z, a.y};
                quad.color = color;
                quad.fromFontAtlas = true;
                list.quads.push_back(quad);
            }
            // Glyphs without ink, such as spaces, emit no quad but still move the pen.
            pen += glyph.advance;
        }
        baseline -= lineHeight;
    }
}

} // namespace engine
