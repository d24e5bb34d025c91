#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace game::test {

// A throw-away content folder under the system temp folder, with Resources over it.
class TempContent {
  public:
    explicit TempContent(std::string_view name)
        : m_root(std::filesystem::temp_directory_path() /
                 ("hh-" + std::string(name) + "-" + std::to_string(getpid()))),
          m_resources(m_root / "content") {
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "content");
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    // path is a resource path; ".json" is added unless it has an extension.
    void Write(const std::string& path, std::string_view text) {
        std::filesystem::path file = m_root / "content" / path;
        if (!file.has_extension()) {
            file += ".json";
        }
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Copies a resource of the shipped content, as it is.
    void CopyShipped(const std::string& path) {
        std::ifstream in(std::filesystem::path(HH_TEST_CONTENT_DIR) / (path + ".json"), std::ios::binary);
        Write(path, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    void Remove(const std::string& path) { std::filesystem::remove(m_root / "content" / (path + ".json")); }

    engine::Resources& Res() { return m_resources; }
    // A spare place for settings files.
    std::filesystem::path Root() const { return m_root; }

  private:
    std::filesystem::path m_root;
    engine::Resources m_resources;
};

// The catalogue most tests use. "?" pool: apple, pear, chestKeyS, plate, lamp (plate by its tag);
// "kitchen" pool: cup, plate; clock and the typeless box are special and in no pool.
inline constexpr std::string_view kCatalogue = R"({"items": [
  {"id": "apple", "prefab": "Prefab/items/apple", "portrait": "Portrait/apple", "type": "normal"},
  {"id": "pear", "prefab": "Prefab/items/pear", "portrait": "Portrait/pear", "type": "normal"},
  {"id": "cup", "prefab": "Prefab/items/cup", "portrait": "Portrait/cup", "type": "normal", "tags": ["kitchen"]},
  {"id": "clock", "prefab": "Prefab/items/clock", "portrait": "Portrait/clock", "type": "clock"},
  {"id": "chestKeyS", "prefab": "Prefab/items/key", "portrait": "Portrait/key", "type": "key"},
  {"id": "plate", "prefab": "Prefab/items/plate", "portrait": "Portrait/plate", "type": "", "tags": ["kitchen", "?"]},
  {"id": "lamp", "prefab": "Prefab/items/lamp", "portrait": "Portrait/lamp", "type": "normal"},
  {"id": "box", "prefab": "Prefab/items/box", "portrait": "Portrait/box"}
]})";

inline bool LogHas(std::string_view text) {
    for (const std::string& line : engine::Log::Recent()) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace game::test
