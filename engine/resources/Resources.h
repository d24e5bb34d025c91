#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Transform;

using TemplateFactory = std::function<GameObject*(Transform* parent)>;
class Resources;
// Makes a template for a path not registered in code (from a data file, say); empty when it can't.
using TemplateSource =
    std::function<std::optional<TemplateFactory>(std::string_view path, const Resources& resources)>;

// The packaged content folder and the templates the code registers by path. Resource paths are
// relative to the content folder, use '/' and usually omit the extension ("Level/level_1").
class Resources {
  public:
    explicit Resources(std::filesystem::path contentDir);

    // explicitDir when given (even when it does not exist: a mistyped folder is refused, never
    // replaced by another); else the first that exists of $HEAPHUNT_CONTENT, content/ beside the
    // executable or up to three folders above it, else ./content. An empty executable means this
    // process's.
    static std::filesystem::path FindContentDir(const std::filesystem::path& explicitDir = {},
                                                const std::filesystem::path& executable = {});
    // Why dir cannot serve as the content folder ("does not exist", "is not a content folder");
    // nothing when it can. A content folder holds the marker file below.
    static std::optional<std::string> ContentDirProblem(const std::filesystem::path& dir);
    static constexpr std::string_view kMarkerFile = "Json/level/Items.json";
    // Text resources above this size are refused unread, so a huge file cannot exhaust memory.
    static constexpr std::uintmax_t kMaxTextBytes = 4u << 20;

    // The instance set last, or one over FindContentDir() made on first use. Not owned.
    static Resources& Instance();
    static void SetInstance(Resources* resources);

    const std::filesystem::path& ContentDir() const { return m_contentDir; }

    // Tries path.json, path.txt, then path itself; logs a clear error when none exists.
    std::optional<std::string> LoadText(std::string_view path) const;
    // The same without logging: the reason goes to problem.
    std::optional<std::string> LoadText(std::string_view path, std::string& problem) const;
    bool Exists(std::string_view path) const;
    // The file for path + extension (".wav" or "wav"); empty when path leaves the content folder,
    // by its text or, once symbolic links are resolved, by where the file really is.
    std::filesystem::path FullPath(std::string_view path, std::string_view extension = {}) const;

    void RegisterTemplate(std::string_view path, TemplateFactory factory);
    // Registered in code, or made by a template source.
    bool HasTemplate(std::string_view path) const;
    // Null, with an error logged, when nothing is registered under path and no source makes it.
    const TemplateFactory* FindTemplate(std::string_view path) const;
    // Asked in order for templates that were not registered; what they make is kept.
    void AddTemplateSource(TemplateSource source) { m_sources.push_back(std::move(source)); }

  private:
    std::optional<std::filesystem::path> Locate(std::string_view path) const;
    const TemplateFactory* Lookup(std::string_view path) const;

    // False (logged) when file, with links resolved, lies outside the content folder.
    bool ResolvesInside(const std::filesystem::path& file) const;

    std::filesystem::path m_contentDir;
    std::filesystem::path m_realDir; // with symbolic links resolved
    mutable std::unordered_map<std::string, TemplateFactory> m_templates;
    std::vector<TemplateSource> m_sources;
};

} // namespace engine
