/*
 * Checks the game's content and gathers readable faults in one list instead of stopping at the
 * first. ValidateContent runs the passes in order: the catalogue comes first, because its items
 * make the ResLoader that levels are checked against, then the levels in number order, the files
 * past a gap, the locales, the sounds and the products. The passes share the faults vector and
 * only append to it, so success is judged by whether its size grew, and a caller may pass in a
 * list that already has entries.
 */
#include "game/data/ContentValidator.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "engine/audio/WavHeader.h"
#include "engine/resources/ItemTemplate.h"
#include "game/data/ItemMeta.h"
#include "game/data/JsonReader.h"
#include "game/data/Level.h"
#include "game/data/ResLoader.h"
#include "game/services/I18n.h"
#include "game/store/ProductCatalogue.h"

namespace game {

namespace {

// Same text as SmallChest::kKeyId. The two must stay equal, or the key check below would look for
// an item that the chest doesn't take.
constexpr std::string_view kChestKeyId = "chestKeyS";
constexpr std::string_view kSmallChest = "smallChest";

// A template file is read by the template loader itself, so every fault it would log in the game
// is reported here; a template registered in code needs no file.
void CheckTemplate(engine::Resources& resources, const std::string& prefab, const std::string& field,
                   JsonReader& reader, std::vector<std::string>& faults) {
    const std::filesystem::path file = resources.FullPath(prefab, ".json");
    std::error_code ec;
    // The file wins over a registration: when one exists it has to load, even if a template of
    // that name is also registered.
    if (!file.empty() && std::filesystem::exists(file, ec)) {
        std::vector<std::string> templateFaults;
        if (!engine::ItemTemplate::Load(resources, prefab, templateFaults)) {
            reader.Fault(field, fmt::format("'{}' cannot be made into a template", prefab));
        }
        // Added whether or not the load succeeded, so that faults in a template that still loads
        // are reported as well.
        faults.insert(faults.end(), templateFaults.begin(), templateFaults.end());
    } else if (!resources.HasTemplate(prefab)) {
        reader.Fault(field, fmt::format("'{}' is neither a registered template nor a file", prefab));
    }
}

std::vector<ItemMeta> CheckCatalogue(engine::Resources& resources, std::vector<std::string>& faults) {
    JsonReader reader(fmt::format("Catalogue {}", ResLoader::kCataloguePath));
    ItemsGroup group;
    // Three outcomes: no catalogue, one that can't be loaded, and one whose text is then parsed.
    // The first two return an empty item list along with the fault.
    if (!resources.Exists(ResLoader::kCataloguePath)) {
        reader.Fault("not found");
    } else if (std::string problem; const std::optional<std::string> text =
                                        resources.LoadText(ResLoader::kCataloguePath, problem)) {
        if (const std::optional<Json> json = reader.Parse(*text)) {
            group = ItemsGroup::Read(*json, reader);
            // Indices of the file, not of the entries that could be read.
            const Json* items = json->is_object() && json->contains("items") ? &(*json)["items"] : nullptr;
            std::map<std::string, std::size_t, std::less<>> firstAt;
            for (std::size_t i = 0; items != nullptr && items->is_array() && i < items->size(); ++i) {
                const Json& item = (*items)[i];
                if (!item.is_object()) {
                    continue;
                }
                const std::string field = JsonReader::Index("items", i);
                if (item.contains("id") && item["id"].is_string()) {
                    const std::string id = item["id"].get<std::string>();
                    // try_emplace keeps the first index and leaves it alone on a repeat. The same
                    // id at items 0, 3 and 5 gives two faults, at 3 and 5, both pointing to
                    // items[0].
                    if (const auto [it, fresh] = firstAt.try_emplace(id, i); !fresh) {
                        reader.Fault(JsonReader::Field(field, "id"),
                                     fmt::format("'{}' is used twice (first at items[{}])", id, it->second));
                    }
                }
                if (item.contains("prefab") && item["prefab"].is_string()) {
                    CheckTemplate(resources, item["prefab"].get<std::string>(),
                                  JsonReader::Field(field, "prefab"), reader, faults);
                }
            }
        }
    } else {
        // problem is declared in the condition above, so it is still in scope here with the reason
        // LoadText gave.
        reader.Fault(problem);
    }
    // The reader's faults are copied out last, so the template faults pushed directly by
    // CheckTemplate come before them in the list.
    faults.insert(faults.end(), reader.Faults().begin(), reader.Faults().end());
    // The items go back even when faults were found, so the levels can still be checked against
    // what was readable.
    return std::move(group.items);
}

// Goes over the board and the goals with one lambda, noting whether a proper small chest and a
// free key turn up. The entries are dereferenced unchecked, so the level must hold no null
// pointers.
void CheckContainers(const Level& level, std::vector<std::string>& faults) {
    bool hasChest = false;
    bool hasKey = false;
    const auto check = [&](const GoalMeta& meta, const std::string& field) {
        if (!meta.container) {
            // Reached just for items outside containers, so a key shut inside one doesn't count as
            // a way to open the chest.
            hasKey = hasKey || meta.id == kChestKeyId;
            return;
        }
        const std::string& name = *meta.container;
        const std::string at = fmt::format("Level file {}: {}.container '{}'", level.source, field, name);
        if (!meta.IsContainer()) {
            faults.push_back(at + " names neither a small chest nor a mystery box");
        } else if (meta.ContainerId() == kSmallChest) {
            // A name that ContainerId reduces to the small chest but that isn't spelled exactly so
            // is a fault and leaves hasChest unset, which keeps the missing-key fault from being
            // added on its account.
            if (name != kSmallChest) {
                faults.push_back(at + " must be exactly 'smallChest' (no other chest is placed)");
            } else {
                hasChest = true;
            }
        }
        // Tested apart from the container's name, so one entry can yield two faults: a wrong
        // container and a key inside it.
        if (meta.id == kChestKeyId) {
            faults.push_back(
                fmt::format("Level file {}: {}.id '{}' is the chest's key and cannot lie in a container",
                            level.source, field, meta.id));
        }
    };
    for (std::size_t i = 0; i < level.board.size(); ++i) {
        check(*level.board[i], JsonReader::Index("board", i));
    }
    for (std::size_t g = 0; g < level.goals.size(); ++g) {
        for (std::size_t i = 0; i < level.goals[g].size(); ++i) {
            check(*level.goals[g][i], fmt::format("goals[{}][{}]", g, i));
        }
    }
    // Has to wait until both loops are done, because the chest may be on the board and its key
    // among the goals, or the other way round.
    if (hasChest && !hasKey) {
        faults.push_back(
            fmt::format("Level file {}: has a small chest but no '{}' outside containers to open it",
                        level.source, kChestKeyId));
    }
}

// Level files past the first missing one can never be reached.
void CheckBeyondGap(const engine::Resources& resources, int count, std::vector<std::string>& faults) {
    for (int number : Level::FileNumbers(resources)) {
        // With files 1, 2, 4 and 5, count is 2 and file 3 is the gap, so 4 and 5 are each reported
        // as out of reach.
        if (number > count + 1) {
            faults.push_back(fmt::format("Level file {}: cannot be reached, because {} is missing",
                                         Level::FilePath(number), Level::FilePath(count + 1)));
        }
    }
}

// Every file in a content subfolder with the extension, by name.
std::vector<std::filesystem::path> FilesIn(const engine::Resources& resources, std::string_view folder,
                                           std::string_view extension) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    const std::filesystem::path dir = resources.FullPath(folder);
    // A folder that doesn't exist gives an empty list, so missing locales or sounds are no fault
    // in themselves.
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) {
        return files;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() == extension) {
            files.push_back(entry.path());
        }
    }
    // A directory is listed in no particular order; sorting makes the faults come out in the same
    // order on each run.
    std::sort(files.begin(), files.end());
    return files;
}

void CheckLocales(const engine::Resources& resources, std::vector<std::string>& faults) {
    const std::string folder = I18n::kDefaultPath;
    for (const std::filesystem::path& file : FilesIn(resources, folder, ".json")) {
        // The folder and the name are joined as they are, so I18n::kDefaultPath has to end with a
        // separator. The extension is left off for LoadText, unlike the sound paths below.
        const std::string path = folder + file.stem().string();
        std::string problem;
        if (const std::optional<std::string> text = resources.LoadText(path, problem)) {
            I18n::CheckLocale(*text, path, faults);
        } else {
            faults.push_back(fmt::format("Locale file {}: {}", path, problem));
        }
    }
}

void CheckSounds(const engine::Resources& resources, std::vector<std::string>& faults) {
    for (const std::filesystem::path& file : FilesIn(resources, "Sound", ".wav")) {
        const std::string path = "Sound/" + file.filename().string();
        const std::filesystem::path full = resources.FullPath(path);
        std::string error;
        // An empty full path is told apart before the header is read, so that the fault names the
        // real cause and not a file that failed to open.
        if (full.empty()) {
            faults.push_back(fmt::format("Sound {}: leads outside the content folder", path));
        } else if (!engine::WavHeader::Read(full, error)) {
            faults.push_back(fmt::format("Sound {}: {}", path, error));
        }
    }
}

} // namespace

bool ValidateLevel(const Level& level, const ResLoader& loader, std::vector<std::string>& faults) {
    const std::size_t before = faults.size();
    CheckContainers(level, faults);
    // Noted before the loader adds faults of its own. CheckLevel stands first in the return so
    // that it runs even when the containers failed; with the operands swapped, && would skip it
    // and its faults would be lost.
    const bool containersOk = faults.size() == before;
    return loader.CheckLevel(level, faults) && containersOk;
}

bool ValidateContent(engine::Resources& resources, std::vector<std::string>& faults) {
    const std::size_t before = faults.size();
    ResLoader loader(resources, CheckCatalogue(resources, faults));

    int count = 0;
    // By the files in the folder, so that one there but refused (a link leading out) is named.
    const std::vector<int> numbers = Level::FileNumbers(resources);
    // binary_search needs the numbers in ascending order, which FileNumbers has to provide. The
    // loop ends at the first missing number, so count is the length of the unbroken run from 1.
    while (std::binary_search(numbers.begin(), numbers.end(), count + 1)) {
        // Raised before the file is read, so a level that doesn't read still counts as present and
        // isn't mistaken for a gap.
        ++count;
        const std::shared_ptr<Level> level = Level::FromFile(resources, Level::FilePath(count));
        level->stage = count;
        // The level is used without a null check: FromFile has to return an object even for a bad
        // file and report through its faults.
        faults.insert(faults.end(), level->faults.begin(), level->faults.end());
        if (!level->faults.empty()) {
            continue; // a level that does not read is not worth resolving
        }
        ValidateLevel(*level, loader, faults);
    }
    if (count == 0) {
        faults.push_back(fmt::format("Level file {}: not found; the game has no level", Level::FilePath(1)));
    }
    CheckBeyondGap(resources, count, faults);
    CheckLocales(resources, faults);
    CheckSounds(resources, faults);
    // Called for the faults it adds; the loaded catalogue itself is not kept.
    ProductCatalogue::Load(resources, faults);
    return faults.size() == before;
}

} // namespace game
