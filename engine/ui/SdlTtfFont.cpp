/*
 * Rasterises glyphs on demand through SDL_ttf, caches them by codepoint, size and weight, and
 * packs their ink into one alpha atlas. Glyph finds or opens the face for the size and looks in
 * the cache; on a miss Rasterise crops the bitmap and Place reserves room for it. Atlas rectangles
 * stay in pixels, because the atlas height can still double. If the regular face does not open,
 * Metrics and Glyph answer from the fixed-metrics fallback and Atlas returns null.
 */
#include "engine/ui/SdlTtfFont.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace engine {

namespace {
constexpr int kAtlasWidth = 1024;
constexpr int kInitialAtlasHeight = 256;
constexpr int kMaxAtlasHeight = 4096; // within every GPU's texture limit
constexpr int kPadding = 1;           // keeps bilinear sampling from bleeding between glyphs

// The weight takes bit 0, the size bits 1 to 23 and the codepoint the bits from 24 up, so the
// fields never overlap: codepoint 65 at 32 px in bold gives 65 * 2^24 + 65.
uint64_t GlyphKey(char32_t codepoint, int pixelSize, bool bold) {
    return (static_cast<uint64_t>(codepoint) << 24) | (static_cast<uint64_t>(pixelSize & 0x7FFFFF) << 1) |
           (bold ? 1u : 0u);
}
} // namespace

struct SdlTtfFont::Impl {
    std::filesystem::path regularPath;
    std::filesystem::path boldPath;
    bool ttfStarted = false;
    bool regularOk = false;
    std::map<std::pair<int, bool>, TTF_Font*> faces;
    std::unordered_map<uint64_t, GlyphInfo> glyphs;
    FontAtlas atlas;
    // The pen marks the next free spot. Rows fill from left to right, and rowHeight, the tallest
    // glyph of the current row, decides where the next row starts.
    int penX = 0;
    int penY = 0;
    int rowHeight = 0;

    ~Impl() {
        // Faces must close while SDL_ttf is still running, so this comes before TTF_Quit.
        for (auto& [key, face] : faces)
            if (face)
                TTF_CloseFont(face);
        if (ttfStarted)
            TTF_Quit();
    }

    TTF_Font* Face(int pixelSize, bool bold) {
        const auto key = std::make_pair(pixelSize, bold);
        if (auto it = faces.find(key); it != faces.end())
            return it->second;
        const bool ownBoldFile = bold && !boldPath.empty();
        const std::filesystem::path& path = ownBoldFile ? boldPath : regularPath;
        TTF_Font* face = TTF_OpenFont(path.string().c_str(), pixelSize);
        if (!face && ownBoldFile) {
            Log::Warn("Cannot open font '{}': {}; using the regular face for bold", path.string(),
                      TTF_GetError());
            // path refers to boldPath here, so the warning has to be written before the clear.
            // With boldPath empty the second call takes the regular file and cannot come back to
            // this branch; later bold sizes go straight there.
            boldPath.clear();
            return Face(pixelSize, bold);
        }
        if (!face)
            Log::Error("Cannot open font '{}' at {} px: {}", path.string(), pixelSize, TTF_GetError());
        else if (bold && !ownBoldFile)
            TTF_SetFontStyle(face, TTF_STYLE_BOLD);
        // A failure is stored as null too, so a size that does not open is tried and logged once,
        // not on every glyph.
        faces[key] = face;
        return face;
    }

    // Finds room for a w x h bitmap, growing the atlas downwards when it is full.
    glm::ivec2 Place(int w, int h) {
        // In an atlas 1024 wide with penX at 1000, a glyph 30 wide would need 1000 + 30 + 1 =
        // 1031, so it opens a new row.
        if (penX + w + kPadding > atlas.width) {
            penX = kPadding;
            penY += rowHeight + kPadding;
            rowHeight = 0;
        }
        if (penY + h + kPadding > kMaxAtlasHeight) {
            // Full at the largest size: start over; the glyphs still in use come back on demand.
            Log::Warn("Glyph atlas full at {} x {}; starting it afresh", atlas.width, atlas.height);
            // Cached rectangles describe pixels that are about to be erased, so the cache is
            // emptied together with the bitmap.
            glyphs.clear();
            std::fill(atlas.alpha.begin(), atlas.alpha.end(), uint8_t{0});
            penX = kPadding;
            penY = kPadding;
            rowHeight = 0;
        }
        // The check above caps the need at kMaxAtlasHeight, and doubling from 256 reaches 4096
        // exactly, so the loop cannot pass that limit.
        while (penY + h + kPadding > atlas.height) {
            // Rows are kept at the top, so glyphs placed so far keep their pixel rectangles.
            atlas.height *= 2;
            // The width never changes, so this only appends zeroed rows and older pixels keep
            // their index.
            atlas.alpha.resize(static_cast<size_t>(atlas.width) * static_cast<size_t>(atlas.height), 0);
        }
        const glm::ivec2 at{penX, penY};
        penX += w + kPadding;
        rowHeight = std::max(rowHeight, h);
        return at;
    }

    GlyphInfo Rasterise(TTF_Font* face, char32_t codepoint) {
        GlyphInfo glyph;
        // Glyph caches the substitute under the codepoint that was asked for, so the search for a
        // replacement is not repeated on the next request.
        if (!TTF_GlyphIsProvided32(face, codepoint))
            codepoint = TTF_GlyphIsProvided32(face, 0xFFFD) ? 0xFFFD : U'?';
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(face, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0)
            return glyph;
        glyph.advance = static_cast<float>(advance);
        SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face, codepoint, SDL_Color{255, 255, 255, 255});
        if (!rendered)
            return glyph; // blanks render nothing
        // A known layout makes the alpha byte easy to find; rows are pitch bytes apart, not width * 4.
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (!surface)
            return glyph;
        auto alphaAt = [surface](int x, int y) {
            const auto* row =
                static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
            // ARGB8888 is a packed 32-bit format, so shifting the whole value finds alpha on
            // either byte order.
            return static_cast<uint8_t>(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
        };
        SDL_LockSurface(surface);
        // Crop to the ink so the atlas holds no empty margins.
        int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x)
                if (alphaAt(x, y) > 0) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        // Without ink x1 is still -1: the glyph keeps its advance, takes no atlas room and leaves
        // the version alone.
        if (x1 >= x0 && y1 >= y0) {
            const int w = x1 - x0 + 1;
            const int h = y1 - y0 + 1;
            const glm::ivec2 at = Place(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    atlas.alpha[static_cast<size_t>(at.y + y) * static_cast<size_t>(atlas.width) +
                                static_cast<size_t>(at.x + x)] = alphaAt(x0 + x, y0 + y);
            // The surface starts at the pen (shifted right by a negative left bearing) with the
            // baseline one ascent below its top.
            const int originX = std::max(0, -minX);
            const int ascent = TTF_FontAscent(face);
            // With minX = -2 the pen sits at column 2, so ink starting at column 0 gets an x
            // offset of -2. With an ascent of 30 and ink from row 8, the top lies 22 above the
            // baseline.
            glyph.offset = {static_cast<float>(x0 - originX), static_cast<float>(ascent - y0)};
            glyph.size = {static_cast<float>(w), static_cast<float>(h)};
            glyph.atlasRect = {at.x, at.y, w, h};
            ++atlas.version;
        }
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
        return glyph;
    }
};

SdlTtfFont::SdlTtfFont()
    : SdlTtfFont(Resources::Instance().FullPath("Fonts/DejaVuSans", ".ttf"),
                 Resources::Instance().FullPath("Fonts/DejaVuSans-Bold", ".ttf")) {}

SdlTtfFont::SdlTtfFont(std::filesystem::path regular, std::filesystem::path bold)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->regularPath = std::move(regular);
    std::error_code error;
    // The error_code overload reports a failed check without throwing. A bold file that is not
    // there leaves boldPath empty, which makes Face style the regular face.
    if (!bold.empty() && std::filesystem::exists(bold, error))
        m_impl->boldPath = std::move(bold);
    m_impl->atlas.width = kAtlasWidth;
    m_impl->atlas.height = kInitialAtlasHeight;
    m_impl->atlas.alpha.assign(static_cast<size_t>(kAtlasWidth) * kInitialAtlasHeight, 0);
    m_impl->penX = kPadding;
    m_impl->penY = kPadding;
    if (TTF_Init() != 0) {
        Log::Error("SDL_ttf did not start: {}; text is laid out but not drawn", TTF_GetError());
        return;
    }
    m_impl->ttfStarted = true;
    // One trial size decides for the whole font: regularOk gates Metrics, Glyph and Atlas.
    m_impl->regularOk = m_impl->Face(32, false) != nullptr;
    if (!m_impl->regularOk)
        Log::Error("Font '{}' is unusable; text is laid out but not drawn", m_impl->regularPath.string());
}

SdlTtfFont::~SdlTtfFont() = default;

bool SdlTtfFont::IsOpen() const {
    return m_impl->regularOk;
}

FontMetrics SdlTtfFont::Metrics(int pixelSize, bool bold) {
    TTF_Font* face = m_impl->regularOk ? m_impl->Face(pixelSize, bold) : nullptr;
    if (!face)
        return m_fallback.Metrics(pixelSize, bold);
    // SDL_ttf gives the descent as a negative height; callers add it to the ascent, so it is
    // turned positive.
    return {static_cast<float>(TTF_FontAscent(face)), static_cast<float>(-TTF_FontDescent(face)),
            static_cast<float>(TTF_FontLineSkip(face))};
}

GlyphInfo SdlTtfFont::Glyph(char32_t codepoint, int pixelSize, bool bold) {
    TTF_Font* face = m_impl->regularOk ? m_impl->Face(pixelSize, bold) : nullptr;
    if (!face)
        return m_fallback.Glyph(codepoint, pixelSize, bold);
    const uint64_t key = GlyphKey(codepoint, pixelSize, bold);
    if (auto it = m_impl->glyphs.find(key); it != m_impl->glyphs.end())
        return it->second;
    GlyphInfo glyph = m_impl->Rasterise(face, codepoint);
    // Stored after Rasterise, because Place may empty the cache on the way; the new entry then
    // survives as the first of the fresh atlas.
    m_impl->glyphs.emplace(key, glyph);
    return glyph;
}

const FontAtlas* SdlTtfFont::Atlas() const {
    return m_impl->regularOk ? &m_impl->atlas : nullptr;
}

} // namespace engine
