/*
 * Turns content-relative names into files under one folder, and into template factories. A text
 * load vets the name as text, tries the extensions through Locate, confirms by resolved path that
 * the match still lies under m_realDir, and only then checks the size and reads. Template lookups
 * try the map first and fall back to the sources, whose results are stored in that same map, so
 * even const lookups write to it. The map and s_instance are unsynchronised, so calls on them must
 * not overlap across threads.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {

namespace {

Resources* s_instance = nullptr;

// The error_code form makes a missing or unreadable path answer false instead of throwing.
bool IsDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir, ec);
}

// Works on the text alone after making the path absolute: the folder need not exist and symbolic
// links stay as they are. "/a/b/../content" becomes "/a/content".
std::filesystem::path Normal(const std::filesystem::path& dir) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(dir, ec);
    return (ec ? dir : full).lexically_normal();
}

// Content paths are relative and stay inside the folder, on every platform's separators.
bool StaysInside(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\' || (path.size() >= 2 && path[1] == ':')) {
        return false;
    }
    std::size_t start = 0;
    // Compares whole pieces between separators, so "a/../b" fails at its second piece while "a..b"
    // passes. Starting at size() is allowed for the empty piece after a trailing separator; the
    // next start is then past the end and stops the loop.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (path.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool CheckPath(std::string_view path) {
    if (StaysInside(path)) {
        return true;
    }
    Log::Error("Invalid resource path: '{}' (must be relative and stay inside the content folder)", path);
    return false;
}

} // namespace

Resources::Resources(std::filesystem::path contentDir) : m_contentDir(std::move(contentDir)) {
    std::error_code ec;
    // Reads the member because the parameter has already been moved from. The weakly canonical
    // form resolves whatever part of the path exists, so a missing folder is still accepted here.
    m_realDir = std::filesystem::weakly_canonical(m_contentDir, ec);
    if (ec)
        m_realDir = Normal(m_contentDir);
}

std::optional<std::string> Resources::ContentDirProblem(const std::filesystem::path& dir) {
    if (!IsDirectory(dir))
        return "does not exist or is not a folder";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(dir / kMarkerFile, ec))
        return "is not a content folder (it has no " + std::string(kMarkerFile) + ")";
    return std::nullopt;
}

bool Resources::ResolvesInside(const std::filesystem::path& file) const {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::weakly_canonical(file, ec);
    if (ec)
        return false;
    // Compares path elements rather than characters, so "/data/content2" does not pass as lying
    // inside "/data/content". The file is inside when every element of the folder was matched.
    const auto [dirEnd, fileAt] = std::mismatch(m_realDir.begin(), m_realDir.end(), real.begin(), real.end());
    (void)fileAt;
    if (dirEnd == m_realDir.end())
        return true;
    // An empty last element is the trailing separator of a folder path.
    if (std::next(dirEnd) == m_realDir.end() && dirEnd->empty())
        return true;
    Log::Error("Resource {} leads outside the content folder (to {}); refused", file.string(), real.string());
    return false;
}

std::filesystem::path Resources::FindContentDir(const std::filesystem::path& explicitDir,
                                                const std::filesystem::path& executable) {
    if (!explicitDir.empty()) {
        if (!IsDirectory(explicitDir))
            Log::Error("Content folder {} (from --content) does not exist", explicitDir.string());
        return Normal(explicitDir);
    }
    // Unlike an explicit folder, a missing one named here only logs an error and lets the search
    // go on.
    if (const char* env = std::getenv("HEAPHUNT_CONTENT"); env != nullptr && *env != '\0') {
        if (IsDirectory(env)) {
            return Normal(env);
        }
        Log::Error("Content folder {} (from HEAPHUNT_CONTENT) does not exist; searching elsewhere", env);
    }
    std::error_code ec;
    // If the link cannot be read the result is an empty path, which skips the search around the
    // executable.
    const std::filesystem::path exe =
        executable.empty() ? std::filesystem::read_symlink("/proc/self/exe", ec) : executable;
    if (!exe.empty()) {
        std::filesystem::path dir = Normal(exe).parent_path();
        // Level 0 is the executable's own folder. For /opt/game/build/bin/app the tries are
        // /opt/game/build/bin/content, /opt/game/build/content, /opt/game/content and
        // /opt/content. The parent of the root is the root itself, so a shallow path just repeats
        // its last try.
        for (int level = 0; level <= 3; ++level) {
            if (IsDirectory(dir / "content")) {
                return dir / "content";
            }
            dir = dir.parent_path();
        }
    }
    std::filesystem::path fallback = Normal("content");
    if (!IsDirectory(fallback)) {
        Log::Error("Content folder not found; using {}", fallback.string());
    }
    return fallback;
}

Resources& Resources::Instance() {
    if (s_instance == nullptr) {
        // Built once and kept until exit. After SetInstance(nullptr) the next call returns this
        // same object, with the templates it already holds.
        static Resources standard(FindContentDir());
        s_instance = &standard;
    }
    return *s_instance;
}

void Resources::SetInstance(Resources* resources) {
    s_instance = resources;
}

std::optional<std::filesystem::path> Resources::Locate(std::string_view path) const {
    // The order decides which file wins when several share a name. A path that already has its
    // extension is matched by the last, empty one.
    for (const char* extension : {".json", ".txt", ""}) {
        std::filesystem::path candidate = m_contentDir / (std::string(path) + extension);
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) {
            // A match that leads outside ends the search; later extensions are not tried.
            if (!ResolvesInside(candidate))
                return std::nullopt;
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    std::string problem;
    std::optional<std::string> text = LoadText(path, problem);
    if (!text)
        Log::Error("Resource {}: {}", path, problem);
    return text;
}

std::optional<std::string> Resources::LoadText(std::string_view path, std::string& problem) const {
    if (!CheckPath(path)) {
        problem = "is not a path inside the content folder";
        return std::nullopt;
    }
    const std::optional<std::filesystem::path> file = Locate(path);
    if (!file) {
        problem = "not found (looked in " + m_contentDir.string() + ")";
        return std::nullopt;
    }
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(*file, ec);
    if (ec) {
        problem = "cannot be read (" + ec.message() + ")";
        return std::nullopt;
    }
    // Exactly kMaxTextBytes, 4194304 bytes, is still accepted.
    if (size > kMaxTextBytes) {
        problem = "is " + std::to_string(size) + " bytes, more than the " + std::to_string(kMaxTextBytes) +
                  " a text resource may hold";
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A stream that failed to open also yields an empty string, so this test is what tells it from
    // a file that really is empty.
    if (!in.is_open() || in.bad()) {
        problem = "cannot be read (" + file->string() + ")";
        return std::nullopt;
    }
    return text;
}

bool Resources::Exists(std::string_view path) const {
    return CheckPath(path) && Locate(path).has_value();
}

// "wav" and ".wav" give the same name. The file need not exist: the link check runs only when it
// does, so a non-empty result is no proof of a file.
std::filesystem::path Resources::FullPath(std::string_view path, std::string_view extension) const {
    if (!CheckPath(path)) {
        return {};
    }
    std::string name(path);
    if (!extension.empty() && extension.front() != '.') {
        name += '.';
    }
    name += extension;
    std::filesystem::path file = m_contentDir / name;
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && !ResolvesInside(file))
        return {};
    return file;
}

void Resources::RegisterTemplate(std::string_view path, TemplateFactory factory) {
    // Replacing an entry assigns into the existing one, so pointers handed out earlier by
    // FindTemplate stay valid and then see the new factory.
    m_templates.insert_or_assign(std::string(path), std::move(factory));
}

bool Resources::HasTemplate(std::string_view path) const {
    return Lookup(path) != nullptr;
}

const TemplateFactory* Resources::Lookup(std::string_view path) const {
    const auto it = m_templates.find(std::string(path));
    if (it != m_templates.end())
        return &it->second;
    for (const auto& source : m_sources) {
        // emplace keeps an entry that appeared under this path while the source ran, and returns
        // that one. Growth of an unordered_map does not move its elements, so the pointer outlives
        // later insertions. A miss is not remembered: the sources are asked again next time.
        if (auto made = source(path, *this))
            return &m_templates.emplace(std::string(path), std::move(*made)).first->second;
    }
    return nullptr;
}

const TemplateFactory* Resources::FindTemplate(std::string_view path) const {
    const TemplateFactory* factory = Lookup(path);
    if (!factory)
        Log::Error("Template not found: {}", path);
    return factory;
}

} // namespace engine
