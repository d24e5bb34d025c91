/*
 * Turns a vertex and fragment source pair into a linked GL program. Build compiles both stages,
 * links them, and swaps the result into m_program only once linking has succeeded. Use and Uniform
 * work on that handle, so they mean something only after a successful Build.
 */
#include "engine/render/GlProgram.h"

#include "engine/core/Log.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine {

namespace {

// The reported length includes the terminating null and is 0 when there is no log, so the zeroed
// buffer holds at least one char and then yields an empty string.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

// Returns 0 on failure, which GL never gives to a real shader, so Build can test the handle
// itself.
GLuint Compile(const std::string& name, GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error("Shader '{}' ({}) does not compile: {}", name,
                   kind == GL_VERTEX_SHADER ? "vertex" : "fragment", ShaderLog(shader));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram() {
    if (m_program)
        glDeleteProgram(m_program);
}

bool GlProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before either is tested, so one run logs the errors of both.
    // glDeleteShader ignores 0.
    if (!vertex || !fragment) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1));
        glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
        Log::Error("Shader program '{}' does not link: {}", name, text.data());
        glDeleteProgram(program);
        return false;
    }
    // Replacing the old program last means a failed rebuild leaves it usable. Uniform locations
    // belong to one program, so callers must query them again after a rebuild.
    if (m_program)
        glDeleteProgram(m_program);
    m_program = program;
    return true;
}

void GlProgram::Use() const {
    glUseProgram(m_program);
}

int GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(m_program, name);
}

} // namespace engine
