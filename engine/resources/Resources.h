#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class GameObject;
class Transform;

using TemplateFactory = std::function<GameObject*(Transform* parent)>;

// The packaged content folder and the templates the code registers by path. Resource paths are
// relative to the content folder, use '/' and usually omit the extension ("Level/level_1").
class Resources {
  public:
    explicit Resources(std::filesystem::path contentDir);

    // The first that exists: explicitDir, $HEAPHUNT_CONTENT, content/ beside the executable or
    // up to three folders above it, else ./content. An empty executable means this process's.
    static std::filesystem::path FindContentDir(const std::filesystem::path& explicitDir = {},
                                                const std::filesystem::path& executable = {});

    // The instance set last, or one over FindContentDir() made on first use. Not owned.
    static Resources& Instance();
    static void SetInstance(Resources* resources);

    const std::filesystem::path& ContentDir() const { return m_contentDir; }

    // Tries path.json, path.txt, then path itself; logs a clear error when none exists.
    std::optional<std::string> LoadText(std::string_view path) const;
    bool Exists(std::string_view path) const;
    // The file for path + extension (".wav" or "wav"); empty when path leaves the content folder.
    std::filesystem::path FullPath(std::string_view path, std::string_view extension = {}) const;

    void RegisterTemplate(std::string_view path, TemplateFactory factory);
    bool HasTemplate(std::string_view path) const;
    // Null, with an error logged, when nothing is registered under path.
    const TemplateFactory* FindTemplate(std::string_view path) const;

  private:
    std::optional<std::filesystem::path> Locate(std::string_view path) const;

    std::filesystem::path m_contentDir;
    std::unordered_map<std::string, TemplateFactory> m_templates;
};

} // namespace engine
