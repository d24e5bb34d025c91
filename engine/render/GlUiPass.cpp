/*
 * Expands a UI draw list into vertices and draws it in batches over whatever framebuffer is bound.
 * Init has to succeed before the first Draw, because it builds the program, records the vertex
 * layout in the vertex array and creates the font texture. Draw then refreshes the font texture if
 * the atlas changed, writes four vertices per quad, grows the index buffer if it is too short and
 * issues one indexed call per batch. Indices depend only on a quad's position in the list, so they
 * are kept between frames while the vertices are uploaded on each Draw.
 */
#include "engine/render/GlUiPass.h"

#include "engine/render/GlShaderSources.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

const void* Offset(size_t bytes) {
    // GL takes offsets into the bound buffer as pointers.
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes)); // NOLINT(performance-no-int-to-ptr)
}

} // namespace

// Needs the GL context current. GL ignores the name 0, so a pass whose Init never got to creating
// these objects deletes nothing.
GlUiPass::~GlUiPass() {
    glDeleteVertexArrays(1, &m_vertexArray);
    glDeleteBuffers(1, &m_vertexBuffer);
    glDeleteBuffers(1, &m_indexBuffer);
    glDeleteTextures(1, &m_fontTexture);
}

bool GlUiPass::Init() {
    if (!m_program.Build("ui", GlShaderSources::UiVertex(), GlShaderSources::UiFragment()))
        return false;
    m_screenSize = m_program.Uniform("uScreenSize");
    // glUniform1i writes to the program in use, so Use comes first. Units 0 and 1 are the ones
    // Draw binds the picture and the font to.
    m_program.Use();
    glUniform1i(m_program.Uniform("uPicture"), 0);
    glUniform1i(m_program.Uniform("uFont"), 1);

    glGenVertexArrays(1, &m_vertexArray);
    glGenBuffers(1, &m_vertexBuffer);
    glGenBuffers(1, &m_indexBuffer);
    glBindVertexArray(m_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // The locations must agree with the inputs of the UI vertex shader. Each glVertexAttribPointer
    // call also captures the buffer bound to GL_ARRAY_BUFFER, which is why that bind precedes the
    // loop.
    const struct {
        GLuint location;
        GLint components;
        size_t offset;
    } attributes[] = {{0, 2, offsetof(Vertex, position)}, {1, 2, offsetof(Vertex, uv)},
                      {2, 2, offsetof(Vertex, local)},    {3, 4, offsetof(Vertex, color)},
                      {4, 2, offsetof(Vertex, size)},     {5, 4, offsetof(Vertex, shape)},
                      {6, 4, offsetof(Vertex, fill)},     {7, 4, offsetof(Vertex, clip)}};
    for (const auto& attribute : attributes) {
        glEnableVertexAttribArray(attribute.location);
        glVertexAttribPointer(attribute.location, attribute.components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              Offset(attribute.offset));
    }
    // The index buffer binding is stored in the vertex array, so it is made while the array is
    // bound. Reserve relies on this and binds only the array before uploading.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBindVertexArray(0);

    glGenTextures(1, &m_fontTexture);
    glBindTexture(GL_TEXTURE_2D, m_fontTexture);
    // One zero texel gives the font sampler a valid texture until an atlas arrives.
    const uint8_t empty = 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &empty);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

// Makes the index buffer cover at least this many quads, at least doubling so that growth is rare.
// From a capacity of 256, a request for 300 gives max(300, 512) = 512.
void GlUiPass::Reserve(size_t quads) {
    if (quads <= m_quadCapacity)
        return;
    m_quadCapacity = std::max(quads, std::max<size_t>(256, m_quadCapacity * 2));
    std::vector<uint32_t> indices;
    indices.reserve(m_quadCapacity * 6);
    // Two triangles share the diagonal from corner 0 to corner 2; quad 1 gives 4, 5, 6 and 4, 6,
    // 7.
    for (uint32_t q = 0; q < m_quadCapacity; ++q)
        indices.insert(indices.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3});
    glBindVertexArray(m_vertexArray);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

void GlUiPass::UploadAtlas(const FontAtlas& atlas) {
    // Version numbers are compared only within the same atlas object, since two atlases may carry
    // equal ones.
    if (&atlas == m_atlasSeen && atlas.version == m_atlasVersion)
        return;
    const size_t width = static_cast<size_t>(std::max(atlas.width, 0));
    const size_t height = static_cast<size_t>(std::max(atlas.height, 0));
    // Leaving before the atlas is recorded as seen keeps the old texture and lets the next Draw
    // try again.
    if (width == 0 || height == 0 || atlas.alpha.size() < width * height)
        return;
    m_atlasSeen = &atlas;
    m_atlasVersion = atlas.version;
    // The atlas keeps its top row first; textures here keep v = 0 at the bottom.
    m_atlasRows.resize(width * height);
    for (size_t row = 0; row < height; ++row)
        std::memcpy(&m_atlasRows[(height - 1 - row) * width], &atlas.alpha[row * width], width);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_fontTexture);
    // Rows are tightly packed single bytes, so the default alignment of 4 would misread widths
    // that are not multiples of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // An unchanged size reuses the texture's storage; otherwise it is allocated anew.
    if (m_atlasSize == glm::ivec2(atlas.width, atlas.height)) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.width, atlas.height, GL_RED, GL_UNSIGNED_BYTE,
                        m_atlasRows.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                     m_atlasRows.data());
        m_atlasSize = {atlas.width, atlas.height};
    }
    glActiveTexture(GL_TEXTURE0);
}

int GlUiPass::Draw(const UiDrawList& list, glm::ivec2 screenSize, const PictureLookup& picture) {
    if (list.quads.empty())
        return 0;
    if (list.fontAtlas)
        UploadAtlas(*list.fontAtlas);

    m_vertices.clear();
    m_vertices.reserve(list.quads.size() * 4);
    static constexpr glm::vec2 kLocal[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const UiQuad& quad : list.quads) {
        // Edge lengths rather than coordinate differences, so a rotated quad keeps its true size:
        // a top edge from (0, 0) to (3, 4) is 5 wide.
        const glm::vec2 size(glm::distance(quad.corners[0], quad.corners[1]),
                             glm::distance(quad.corners[0], quad.corners[3]));
        // The font atlas wins over a picture id: 2 samples the font, 1 the picture, 0 neither.
        const float textureMode = quad.fromFontAtlas ? 2.0f : quad.texture != 0 ? 1.0f : 0.0f;
        const glm::vec4 shape(static_cast<float>(quad.shape), textureMode, quad.cornerRadius,
                              quad.ringThickness);
        const glm::vec4 fill(static_cast<float>(quad.fill), quad.fillAmount,
                             static_cast<float>(quad.fillOrigin), quad.fillClockwise ? 1.0f : 0.0f);
        const glm::vec2 uv[4] = {
            {quad.uv.x, quad.uv.y}, {quad.uv.z, quad.uv.y}, {quad.uv.z, quad.uv.w}, {quad.uv.x, quad.uv.w}};
        for (int corner = 0; corner < 4; ++corner)
            m_vertices.push_back(
                {quad.corners[corner], uv[corner], kLocal[corner], quad.color, size, shape, fill, quad.clip});
    }
    // Must precede the draw calls, which index up to the last quad of the list.
    Reserve(list.quads.size());
    glBindVertexArray(m_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)),
                 m_vertices.data(), GL_STREAM_DRAW);

    m_program.Use();
    glUniform2f(m_screenSize, static_cast<float>(screenSize.x), static_cast<float>(screenSize.y));
    // Without a depth test, overlaps are settled by draw order alone, and without culling a
    // flipped quad still shows.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_fontTexture);
    // Unit 0 stays active so that the binds in the loop change the picture and leave the font in
    // place.
    glActiveTexture(GL_TEXTURE0);

    m_batcher.Build(list.quads);
    for (const UiBatch& batch : m_batcher.Batches()) {
        glBindTexture(GL_TEXTURE_2D, picture(batch.picture));
        // Batches count in quads, GL in indices and bytes: a batch starting at quad 10 begins at
        // byte 10 * 6 * 4 = 240.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.count * 6), GL_UNSIGNED_INT,
                       Offset(size_t{batch.first} * 6 * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    return static_cast<int>(m_batcher.Batches().size());
}

} // namespace engine
