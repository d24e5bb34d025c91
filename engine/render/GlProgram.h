#pragma once

#include <string>

namespace engine {

// A linked GLSL program. Needs a current GL context for its whole life.
class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false, with the compiler's log, on failure.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource);
    void Use() const;
    // -1 for a uniform the program does not use.
    int Uniform(const char* name) const;
    unsigned int Id() const { return m_program; }

  private:
    unsigned int m_program = 0;
};

} // namespace engine
