/*
 * Feeds raw bytes to the game's readers and aborts when an accepted result breaks a rule. A
 * typical target turns the bytes into text, parses it, returns 0 early if the reader refuses it,
 * and otherwise checks ranges or a round trip. Refusal is thus a normal outcome, and only a crash
 * or a failed Require counts against an input. Fixtures that are costly or fixed, such as the
 * small catalogue, are static and shared by later inputs in the process, so a target must not
 * leave changes in them.
 */
#include "tests/fuzz/FuzzTargets.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/DriveLine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/resources/ItemTemplate.h"
#include "engine/resources/Resources.h"
#include "game/data/CheckPoint.h"
#include "game/data/ItemMeta.h"
#include "game/data/JsonReader.h"
#include "game/data/Level.h"
#include "game/data/ResLoader.h"
#include "game/services/I18n.h"

namespace fuzz {

namespace {

// A view without a copy or a terminator: it is valid only while the caller's buffer is, and may
// hold NUL bytes.
std::string_view Text(const uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Aborts by itself instead of using assert, so the checks also hold in builds that define NDEBUG.
void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
        std::abort();
    }
}

// Readers log their faults; a fuzz run would drown in them.
void Quiet() {
    // The static's initialiser runs once per process, so later inputs pay nothing for this call.
    static const bool quiet = [] {
        engine::Log::SetConsoleLevel(engine::Log::Level::Off);
        return true;
    }();
    (void)quiet;
}

// The root is a path that is not expected to exist, so results depend on the input bytes and not
// on content files.
engine::Resources& NoContent() {
    static engine::Resources resources("/nonexistent/heaphunt-fuzz-content");
    return resources;
}

// A catalogue with a "?" pool, a tag pool and a special item, for resolving fuzzed levels.
game::ResLoader& SmallCatalogue() {
    static game::ResLoader loader(NoContent(), [] {
        std::vector<game::ItemMeta> items(4);
        items[0] = {"apple", "Prefab/items/apple", "P/apple", std::string("normal"), std::nullopt};
        items[1] = {"pear", "Prefab/items/pear", "P/pear", std::string("normal"), std::nullopt};
        items[2] = {"cup", "Prefab/items/cup", "P/cup", std::string("normal"),
                    std::vector<std::string>{"kitchen"}};
        items[3] = {"clock", "Prefab/items/clock", "P/clock", std::string("clock"), std::nullopt};
        return items;
    }());
    return loader;
}

// Meant for levels that were read without a fault. The pointer is tested before the count, so a
// null entry is reported as a broken rule and not dereferenced.
void CheckLevelInvariants(const game::Level& level) {
    Require(level.ItemCount() <= game::Level::kMaxItems, "a readable level spawns at most kMaxItems");
    Require(std::isfinite(level.duration) && level.duration >= game::Level::kMinDuration &&
                level.duration <= game::Level::kMaxDuration,
            "a readable level's duration is in range");
    for (const auto& meta : level.board)
        Require(meta && meta->count >= 1 && meta->count <= game::GoalMeta::kMaxCount,
                "board counts in range");
    for (const auto& group : level.goals)
        for (const auto& meta : group)
            Require(meta && meta->count >= 1 && meta->count <= game::GoalMeta::kMaxCount,
                    "goal counts in range");
}

} // namespace

int LevelFile(const uint8_t* data, std::size_t size) {
    Quiet();
    game::JsonReader reader("Level file fuzz");
    const auto json = reader.Parse(Text(data, size));
    if (!json)
        return 0;
    const std::shared_ptr<game::Level> level = game::Level::Read(*json, reader, "", true);
    // A level can be returned although the reader has noted faults, so both are checked. The
    // invariants are promised only for a clean read.
    if (!level || !reader.Ok())
        return 0;
    CheckLevelInvariants(*level);
    std::vector<std::string> faults;
    SmallCatalogue().FormatLevel(*level, faults);
    // Captures the level by reference, so each call lists the ids as they are at that moment,
    // board first and then the goals group by group.
    const auto ids = [&level] {
        std::vector<std::string> all;
        for (const auto& meta : level->board)
            all.push_back(meta->id);
        for (const auto& group : level->goals)
            for (const auto& meta : group)
                all.push_back(meta->id);
        return all;
    };
    // Formatting again (a replay) changes no resolved id of a playable level.
    const std::vector<std::string> once = ids();
    SmallCatalogue().FormatLevel(*level, faults);
    // The ids are compared only for a playable level; for others, formatting twice merely has to
    // return.
    Require(!level->Playable() || ids() == once, "formatting twice changes no resolved id");
    (void)game::Json(*level).dump();
    return 0;
}

int ItemTemplate(const uint8_t* data, std::size_t size) {
    Quiet();
    const std::string_view text = Text(data, size);
    // Text that nests too deeply is turned away before the JSON parser sees it.
    if (engine::NestingProblem(text))
        return 0;
    // With exceptions switched off, bad JSON comes back as a discarded value, which is tested
    // next.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded())
        return 0;
    std::vector<std::string> faults;
    const auto parsed = engine::ItemTemplate::Parse(json, "fuzz", faults);
    if (!parsed)
        return 0;
    Require(!parsed->parts.empty() && parsed->parts.size() <= 64, "a template has 1 to 64 parts");
    // Finiteness is asked for separately because infinity would pass a plain test for being
    // positive, as in the mass check below.
    Require(std::isfinite(parsed->scale) && parsed->scale > 0 && parsed->scale <= 100, "scale in range");
    Require(std::isfinite(parsed->mass) && parsed->mass > 0, "mass positive");
    for (const auto& part : parsed->parts) {
        for (int i = 0; i < 3; ++i) {
            Require(std::isfinite(part.size[i]) && part.size[i] > 0 && part.size[i] <= 100,
                    "part size in range");
            Require(std::isfinite(part.offset[i]) && std::abs(part.offset[i]) <= 100, "part offset in range");
            Require(std::isfinite(part.rotation[i]), "part rotation finite");
        }
    }
    return 0;
}

int Catalogue(const uint8_t* data, std::size_t size) {
    Quiet();
    game::JsonReader reader("Catalogue fuzz");
    const auto json = reader.Parse(Text(data, size));
    if (!json)
        return 0;
    game::ItemsGroup group = game::ItemsGroup::Read(*json, reader);
    // The items are moved into the loader, so the group must not be used for them afterwards.
    const game::ResLoader loader(NoContent(), std::move(group.items));
    for (const auto& [pool, items] : loader.TagsMaps()) {
        // At most four picks per pool keep a run short however large the fuzzed catalogue is.
        for (std::size_t i = 0; i < items.size() && i < 4; ++i) {
            // A pool name that contains "?" is passed as it is and others get a "!" in front, so
            // "kitchen" is asked for as "!kitchen". Finding no id is allowed, but an id that is
            // found must be in the catalogue.
            const auto id = loader.ResolveTag(pool.find('?') != std::string::npos ? pool : "!" + pool,
                                              static_cast<int>(i));
            Require(!id || loader.Find(*id) != nullptr, "a resolved tag is a catalogue id");
        }
    }
    for (const game::ItemMeta& item : loader.Items())
        (void)loader.IsSpecialItem(item.id);
    return 0;
}

int LocaleFile(const uint8_t* data, std::size_t size) {
    Quiet();
    std::vector<std::string> faults;
    // The faults are dropped, since any text may be faulty; the check only has to survive it.
    game::I18n::CheckLocale(Text(data, size), "fuzz", faults);
    return 0;
}

// Compares the first written text with the second, not with the input, because reading may replace
// or drop parts of a malformed input. Once written, the text must be stable.
int CheckPointText(const uint8_t* data, std::size_t size) {
    Quiet();
    game::JsonReader reader("Checkpoint fuzz");
    const game::CheckPoint first = game::CheckPoint::FromText(Text(data, size), reader);
    // What is stored reads back as itself.
    const std::string text = first.ToText();
    game::JsonReader again("Checkpoint fuzz again");
    const game::CheckPoint second = game::CheckPoint::FromText(text, again);
    Require(second.ToText() == text, "a written checkpoint reads back unchanged");
    return 0;
}

int DriveRequestLine(const uint8_t* data, std::size_t size) {
    // Built once and const, so one input cannot change the commands that the next one is parsed
    // against.
    static const app::DriveLine line = [] {
        app::DriveLine made;
        made.AddAlternatives("settings", {"get", "set", "delete"});
        made.AddAlternatives("clock", {"shiftSeconds", "setTicks"});
        return made;
    }();
    const std::string_view text = Text(data, size);
    // The result holds either the request as JSON or an error string, and both lead to an answer
    // that is checked the same way.
    const auto parsed = line.Parse(text);
    app::DriveLine::Json answer;
    if (const auto* request = std::get_if<app::DriveLine::Json>(&parsed)) {
        Require(text.find('\0') == std::string_view::npos, "a line with a NUL is no request");
        answer = app::DriveLine::Json{{"ok", true}, {"echo", *request}};
    } else {
        answer = app::DriveLine::Error(std::get<std::string>(parsed));
    }
    // Answers may quote stored or content bytes that are not UTF-8.
    answer["raw"] = std::string(text);
    const std::string out = app::DriveLine::Serialise(answer);
    Require(out.find('\n') == std::string::npos, "an answer is one line");
    Require(!nlohmann::json::parse(out, nullptr, false).is_discarded(), "an answer is valid UTF-8 JSON");
    return 0;
}

// Matches whole names, case included. A new target needs a branch here, or a regression folder
// with its name fails the replay test.
Target TargetNamed(std::string_view name) {
    if (name == "level")
        return LevelFile;
    if (name == "template")
        return ItemTemplate;
    if (name == "catalogue")
        return Catalogue;
    if (name == "locale")
        return LocaleFile;
    if (name == "checkpoint")
        return CheckPointText;
    if (name == "drive")
        return DriveRequestLine;
    return nullptr;
}

} // namespace fuzz
