// Writes the packaged level files from the item catalogue. The output depends only on the
// catalogue, the stage count and the seed, so regenerating gives byte-identical files.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr std::uint32_t kDefaultSeed = 0x48487531u;
constexpr int kDefaultCount = 200;
// The curve is shaped over this many stages whatever --count says, so adding stages later
// leaves the existing ones unchanged.
constexpr int kCurveStages = 200;
// The board grid tops out at 9 x 8 slots per layer with a quarter of the slots left empty;
// 200 objects fill four layers, which is as tall a pile as the box shows well.
constexpr int kMaxItems = 200;
// The goal row shows at most four cards and the stand-by card at once.
constexpr int kMaxGroups = 3;
// An average, not a limit for a single card: Make adds cards while the goal items exceed this many
// per card, but Split may still give one card more than its neighbours.
constexpr int kMaxPerCard = 12;

// The stage where each kind of special item first appears. Make forces exactly one there and rolls
// for it on later stages, PlanHardStages keeps these stages from being hard, and Validate checks
// that the item is present.
constexpr int kLightningStage = 16;
constexpr int kClockStage = 21;
constexpr int kEnlargerStage = 31;
constexpr int kChestStage = 91;
constexpr int kMysteryStage = 131;

// These strings must match the catalogue ids; LoadCatalogue refuses a catalogue that lacks one,
// except for the small chest, which is used purely as a container name. The mystery box name is
// also the prefix of numbered containers such as "mysteryBox1".
const std::string kLightning = "lightning";
const std::string kClock = "extraTime";
const std::string kEnlarger = "enlarger";
const std::string kChestKey = "chestKeyS";
const std::string kSmallChest = "smallChest";
const std::string kMysteryBox = "mysteryBox";
const std::string kTutorialItem = "mouse";

// std::mt19937's output sequence is fixed by the standard; the distributions are not, so the
// ranges are our own.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : m_engine(seed) {}

    // Uniform in lo ... hi, both ends included.
    int Range(int lo, int hi)
    {
        // Scales the 32-bit draw by the span and keeps the upper half, which lies in 0 ... span -
        // 1. For Range(3, 5) the span is 3, and a draw of 2147483648 gives 1, so the result is 4.
        // One draw is used even when lo equals hi; hi must not be below lo.
        const auto span = static_cast<std::uint64_t>(hi - lo + 1);
        return lo + static_cast<int>((static_cast<std::uint64_t>(m_engine()) * span) >> 32);
    }

    // Dividing by 2^32 keeps the result below 1, so Chance(1) is true for every draw and Chance(0)
    // for none.
    double Unit() { return m_engine() / 4294967296.0; }

    bool Chance(double p) { return Unit() < p; }

    template <typename T>
    void Shuffle(std::vector<T>& values)
    {
        // Fisher-Yates from the back, using one draw fewer than there are values. std::shuffle
        // would not do, since its use of the engine is left to the library and the files could
        // differ between platforms.
        for (int i = static_cast<int>(values.size()) - 1; i > 0; --i) {
            std::swap(values[static_cast<std::size_t>(i)],
                values[static_cast<std::size_t>(Range(0, i))]);
        }
    }

private:
    std::mt19937 m_engine;
};

// What the generator needs from the item catalogue. The order inside the vectors matters: a tag in
// a level file stands for the pool's items counted from the front.
struct Catalogue {
    std::map<std::string, std::string> types;                // id -> type
    std::vector<std::string> ordinary;                       // "normal" items, catalogue order
    std::map<std::string, std::vector<std::string>> pools;   // tag pools, catalogue order

    bool Has(const std::string& id) const { return types.contains(id); }

    // An unknown id is not special, and neither is one of type "key". A key is not ordinary
    // either, so this is not the opposite of IsOrdinary.
    bool IsSpecial(const std::string& id) const
    {
        const auto it = types.find(id);
        if (it == types.end() || it->second.empty() || it->second == "normal") {
            return false;
        }
        return it->second != "key";
    }

    bool IsOrdinary(const std::string& id) const
    {
        const auto it = types.find(id);
        return it != types.end() && (it->second.empty() || it->second == "normal");
    }
};

std::optional<Catalogue> LoadCatalogue(const fs::path& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path.string();
        return std::nullopt;
    }
    // With exceptions switched off, a syntax error comes back as a discarded value, which the next
    // check catches together with a wrong shape.
    Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("items") || !doc["items"].is_array()) {
        error = path.string() + ": not a catalogue (an object with an \"items\" array)";
        return std::nullopt;
    }
    Catalogue cat;
    // Holds pointers into doc, which stay valid because doc is not changed after parsing. Types
    // are recorded for the whole catalogue first; pools are filled in a second pass that looks
    // them up.
    std::vector<std::pair<std::string, const Json*>> order;
    for (const Json& item : doc["items"]) {
        if (!item.is_object() || !item.contains("id") || !item["id"].is_string()) {
            error = path.string() + ": an item without a text \"id\"";
            return std::nullopt;
        }
        const std::string id = item["id"].get<std::string>();
        // An entry without "type" counts as special, so it must not land in any pool.
        cat.types[id] = item.contains("type") && item["type"].is_string()
            ? item["type"].get<std::string>()
            : std::string("special");
        order.emplace_back(id, &item);
    }
    for (const auto& [id, item] : order) {
        // An item goes into the pool of each of its tags. Without a tag array it lands in the "?"
        // pool unless it is special; an empty array puts it in no pool.
        if (item->contains("tags") && (*item)["tags"].is_array()) {
            for (const Json& tag : (*item)["tags"]) {
                if (tag.is_string()) {
                    cat.pools[tag.get<std::string>()].push_back(id);
                }
            }
        } else if (!cat.IsSpecial(id)) {
            cat.pools["?"].push_back(id);
        }
        // An id listed twice enters this list once, since AssignIds relies on its entries being
        // distinct.
        if (cat.IsOrdinary(id) && std::find(cat.ordinary.begin(), cat.ordinary.end(), id) == cat.ordinary.end()) {
            cat.ordinary.push_back(id);
        }
    }
    for (const std::string& id : {kLightning, kClock, kEnlarger, kChestKey, kMysteryBox, kTutorialItem}) {
        if (!cat.Has(id)) {
            error = path.string() + ": the catalogue lacks \"" + id + "\"";
            return std::nullopt;
        }
    }
    return cat;
}

// Pool name of a level-file id, or nothing when the id is a plain catalogue id.
std::optional<std::string> PoolOf(const std::string& id)
{
    if (id.find('?') != std::string::npos) {
        return id;
    }
    // The mark is stripped here, so "!fruit" names the pool "fruit", while "?" above is the pool's
    // own name.
    if (id.find('!') != std::string::npos) {
        return id.substr(1);
    }
    return std::nullopt;
}

// One line of a goal card or of the board: count objects of the same id. An empty container means
// they lie loose in the pile. Make leaves the id of ordinary entries blank until AssignIds fills
// it in.
struct Entry {
    std::string id;          // as written: a catalogue id or a tag
    int count = 1;
    std::string container;
    bool ordinary = true;    // may be written as a tag
};

struct Level {
    int stage = 0;
    int duration = 0;
    int quantity = 0;
    std::string badge;
    std::vector<std::vector<Entry>> goals;
    std::vector<Entry> board;
};

// Entry pointers in the order the game numbers them: board first, then each goal group.
std::vector<Entry*> NumberingOrder(Level& level)
{
    // The pointers lead into the level's own vectors, so entries must not be added to the level
    // while they are in use.
    std::vector<Entry*> order;
    for (Entry& e : level.board) {
        order.push_back(&e);
    }
    for (auto& group : level.goals) {
        for (Entry& e : group) {
            order.push_back(&e);
        }
    }
    return order;
}

Json ToJson(const Level& level)
{
    auto entryJson = [](const Entry& e) {
        Json j;
        j["id"] = e.id;
        j["count"] = e.count;
        if (!e.container.empty()) {
            j["container"] = e.container;
        }
        return j;
    };
    // The ordered JSON type writes keys in the order they are set here, so moving these lines
    // changes the bytes of every level file.
    Json j;
    j["stage"] = level.stage;
    j["duration"] = level.duration;
    j["quantity"] = level.quantity;
    j["badge"] = level.badge;
    j["goals"] = Json::array();
    for (const auto& group : level.goals) {
        Json g = Json::array();
        for (const Entry& e : group) {
            g.push_back(entryJson(e));
        }
        j["goals"].push_back(g);
    }
    j["board"] = Json::array();
    for (const Entry& e : level.board) {
        j["board"].push_back(entryJson(e));
    }
    return j;
}

// Splits total into parts of at least minEach, with random weights so cards differ.
std::vector<int> Split(Dice& dice, int total, int parts, int minEach)
{
    // Each part starts at the minimum. If total is too small for that, the parts are returned as
    // they are and add up to more than total, so callers must allow for it.
    std::vector<int> out(static_cast<std::size_t>(parts), minEach);
    int rest = total - parts * minEach;
    if (parts == 0 || rest <= 0) {
        return out;
    }
    std::vector<int> weights;
    int sum = 0;
    for (int i = 0; i < parts; ++i) {
        // Take total 20, three parts, minimum 2: 14 remain, and with weights 3, 4 and 5 (sum 12)
        // the shares round down to 3, 4 and 5. The parts are then 5, 6 and 7, with 2 still to hand
        // out.
        weights.push_back(dice.Range(3, 5));
        sum += weights.back();
    }
    int given = 0;
    for (int i = 0; i < parts; ++i) {
        const int share = rest * weights[static_cast<std::size_t>(i)] / sum;
        out[static_cast<std::size_t>(i)] += share;
        given += share;
    }
    // Rounding down loses less than one per part; the remainder goes to random parts so that the
    // sum is exactly total.
    for (int left = rest - given; left > 0; --left) {
        ++out[static_cast<std::size_t>(dice.Range(0, parts - 1))];
    }
    return out;
}

// Turns a stage number into a level. The hard stages are planned once in the constructor; after
// that Make changes no state and depends on the stage, the seed and the catalogue, so levels can
// be made in any order.
class Generator {
public:
    Generator(const Catalogue& catalogue, std::uint32_t seed, int count)
        : m_catalogue(catalogue), m_seed(seed), m_count(count)
    {
        PlanHardStages();
    }

    // Works from the outside in: it rolls the chances, fixes the number of objects, takes off the
    // special items, divides the rest into goal items and decoys, and spreads those over cards and
    // entries. Catalogue ids come last, because tags depend on the final order of the entries.
    Level Make(int stage) const
    {
        if (stage == 1) {
            return FirstStage();
        }
        // Each stage gets its own generator, so a change in how many draws one stage makes does
        // not disturb the others. The multiplier is odd, so different stages give different seeds
        // even when the product wraps round.
        Dice dice(m_seed ^ (static_cast<std::uint32_t>(stage) * 2654435761u));
        const bool hard = IsHard(stage);

        // These rolls are drawn on every stage, eligible or not, so moving the stage where a
        // kind of item may appear leaves the other rolls as they were.
        const double jitter = 1.0 + dice.Range(-3, 3) / 100.0;
        const bool lightningRoll = dice.Chance(hard ? 0.32 : 0.22);
        const bool lightningPair = dice.Chance(0.3);
        const bool clockRoll = dice.Chance(hard ? 0.45 : 0.2);
        const bool clockPair = dice.Chance(0.3);
        const bool enlargerRoll = dice.Chance(0.18);
        const bool chestRoll = dice.Chance(0.14);
        const bool chestClock = dice.Chance(0.5);
        const bool mysteryRoll = dice.Chance(0.16);
        const bool mysteryPair = dice.Chance(0.35);
        // Braced lists are evaluated from left to right, so these draws come in a fixed order.
        // Both boxes are rolled for even if the level ends up with none.
        const bool boxBonus[2] = {dice.Chance(0.5), dice.Chance(0.5)};
        const bool boxBonusClock[2] = {dice.Chance(0.5), dice.Chance(0.5)};
        const bool tagRoll = dice.Chance(0.3);
        const double groupRoll = dice.Unit();

        // On stages 2 to 5 the jitter of at most 3 % is rounded away: stage 5 gives 14.55 to
        // 15.45, which is 15 each time. At the other end the clamp bites: a hard stage 200 would
        // want about 195 * 1.18 = 230 objects and gets 200.
        const int items = std::clamp(static_cast<int>(std::lround(BaseItems(stage) * Factor(stage) * jitter)), 3, kMaxItems);

        // Special items and containers.
        int lightning = 0;
        int clocks = 0;
        int enlargers = 0;
        bool chest = false;
        int boxes = 0;
        // A stage that introduces a kind gets exactly one of it and no other special kind, apart
        // from the clock inside the first mystery box.
        if (stage == kLightningStage) {
            lightning = 1;
        } else if (stage == kClockStage) {
            clocks = 1;
        } else if (stage == kEnlargerStage) {
            enlargers = 1;
        } else if (stage == kChestStage) {
            chest = true;
        } else if (stage == kMysteryStage) {
            boxes = 1;
        } else {
            if (stage > kLightningStage && lightningRoll) {
                lightning = (stage >= 60 && lightningPair) ? 2 : 1;
            }
            if (stage > kClockStage && clockRoll) {
                clocks = (stage >= 80 && clockPair) ? 2 : 1;
            }
            if (stage > kEnlargerStage && enlargerRoll) {
                enlargers = 1;
            }
            if (stage > kChestStage && chestRoll) {
                chest = true;
            }
            // A chest rules out mystery boxes, so a level has at most two containers and needs at
            // most two cards for them.
            if (stage > kMysteryStage && mysteryRoll && !chest) {
                boxes = (items >= 80 && mysteryPair) ? 2 : 1;
            }
        }
        const bool chestHoldsClock = chest && stage > kChestStage && chestClock;
        // A mystery box may also hold a clock or a lightning bolt; the first one always does.
        std::vector<std::string> boxSpecials;
        for (int b = 0; b < boxes; ++b) {
            // An empty string stands for a box without a bonus, which keeps the index in line with
            // the box number.
            if (stage == kMysteryStage || boxBonus[b]) {
                boxSpecials.push_back(boxBonusClock[b] || stage == kMysteryStage ? kClock : kLightning);
            } else {
                boxSpecials.emplace_back();
            }
        }
        // Counts objects, not entries. The chest adds one for its key, not for itself; the mystery
        // boxes are objects of their own and are subtracted separately when rest is worked out.
        int specials = lightning + clocks + enlargers + (chest ? 1 : 0) + (chestHoldsClock ? 1 : 0);
        for (const std::string& id : boxSpecials) {
            specials += id.empty() ? 0 : 1;
        }

        // Goal groups and cards.
        int groups = 1;
        // The chance of three groups climbs from 0.15 at stage 30 to 0.5 at stage 150. At stage 90
        // it is 0.325, so an ordinary level gets three groups for a roll below 0.325, two below
        // 0.775 and otherwise one.
        if (stage >= 30) {
            const double p3 = 0.15 + 0.35 * std::min(1.0, (stage - 30) / 120.0);
            groups = hard ? (groupRoll < 0.6 ? 3 : 2) : (groupRoll < p3 ? 3 : groupRoll < p3 + 0.45 ? 2 : 1);
        } else if (stage >= 8) {
            groups = (hard || groupRoll < 0.35) ? 2 : 1;
        }
        std::vector<int> cards;
        for (int g = 0; g < groups; ++g) {
            const int lo = (stage >= 12 && hard) ? 3 : 2;
            const int hi = stage < 4 ? 2 : stage < 12 ? 3 : 4;
            cards.push_back(dice.Range(lo, hi));
        }
        // Each container holds one whole goal card, so there must be a card for each.
        const int containerCards = (chest ? 1 : 0) + boxes;
        // The extra card makes sure that at least one goal card lies outside the containers.
        while (TotalCards(cards) < containerCards + 1) {
            ++cards.back();
        }

        const int rest = items - specials - boxes;
        // The goal share shrinks as stages go by: 0.72 at stage 2, about 0.53 at stage 27 and
        // close to 0.42 late on, plus 0.04 on hard levels. Stage 2 has 6 objects, so 4 are goals
        // and 2 are decoys.
        const double goalShare = 0.42 + 0.30 * std::exp(-(stage - 2) / 25.0) + (hard ? 0.04 : 0.0);
        int goalItems = static_cast<int>(std::lround(rest * goalShare));
        // A level with loose lightning keeps more decoys on the board. This is a target, since the
        // two-per-card minimum below can still eat into it.
        const int minDecoys = lightning > 0 ? 4 : 2;
        goalItems = std::min(goalItems, rest - minDecoys);
        // Two of each card at least; drop cards (never a whole group) until that fits.
        while (goalItems < 2 * TotalCards(cards) && TotalCards(cards) > std::max(groups, containerCards + 1)) {
            // Takes from the largest group. The total is above the number of groups here, so that
            // group has at least two cards and cannot become empty.
            auto it = std::max_element(cards.begin(), cards.end());
            --*it;
        }
        goalItems = std::max(goalItems, 2 * TotalCards(cards));
        // Big levels get more cards rather than cards that ask for twenty of one thing.
        while (goalItems > kMaxPerCard * TotalCards(cards) && TotalCards(cards) < 4 * kMaxGroups) {
            // Example: 100 goal items on groups of 3 and 3 cards are too many for 6 * 12. The
            // groups grow to 4 and 4, still short at 96, then a third group of 2 makes room for
            // 120. Three groups of four reach the card limit, so a fourth group is not opened.
            if (*std::min_element(cards.begin(), cards.end()) >= 4) {
                cards.push_back(2);
                ++groups;
            } else {
                ++*std::min_element(cards.begin(), cards.end());
            }
        }
        const int decoys = rest - goalItems;

        Level level;
        level.stage = stage;
        level.badge = hard ? "hard" : "";

        // Goal cards, then the ones that go into containers.
        const int totalCards = TotalCards(cards);
        // Container cards get their own small counts: 3 to 6 in a chest, 2 to 4 in a mystery box.
        std::vector<int> containerCounts;
        if (chest) {
            containerCounts.push_back(dice.Range(3, 6));
        }
        for (int b = 0; b < boxes; ++b) {
            containerCounts.push_back(dice.Range(2, 4));
        }
        int fixedCount = 0;
        for (int c : containerCounts) {
            fixedCount += c;
        }
        const int freeCards = totalCards - static_cast<int>(containerCounts.size());
        // The container cards are paid for first: with 20 goal items, four cards and a chest card
        // of 5, the three free cards share 15. If less than two per free card is left, they get
        // two each and the level grows beyond its planned size.
        std::vector<int> counts = Split(dice, std::max(goalItems - fixedCount, 2 * freeCards), freeCards, 2);
        counts.insert(counts.end(), containerCounts.begin(), containerCounts.end());
        // Runs parallel to counts: free cards with an empty name first, then the chest, then the
        // boxes. Both lists must be built in the same order, as one index reads both.
        std::vector<std::string> containers(static_cast<std::size_t>(freeCards));
        if (chest) {
            containers.push_back(kSmallChest);
        }
        for (int b = 0; b < boxes; ++b) {
            containers.push_back(kMysteryBox + std::to_string(b + 1));
        }
        // Mix container cards in among the others so they are not always the last group.
        std::vector<int> slots(static_cast<std::size_t>(totalCards));
        for (int i = 0; i < totalCards; ++i) {
            slots[static_cast<std::size_t>(i)] = i;
        }
        dice.Shuffle(slots);
        int slot = 0;
        for (int g = 0; g < groups; ++g) {
            std::vector<Entry> group;
            // The slot runs on from group to group, so each shuffled index is used exactly once
            // and no card is lost or repeated.
            for (int c = 0; c < cards[static_cast<std::size_t>(g)]; ++c, ++slot) {
                const auto k = static_cast<std::size_t>(slots[static_cast<std::size_t>(slot)]);
                group.push_back(Entry{"", counts[k], containers[k], true});
            }
            level.goals.push_back(group);
        }

        // Decoys on the board, then the special items.
        const int perId = stage < 10 ? 2 : stage < 40 ? 3 : 4;
        // Ordinary entries need distinct ids. With 60 ordinary items and 8 goal cards, at most 49
        // decoy entries are allowed, which leaves three ids to spare.
        const int maxIds = static_cast<int>(m_catalogue.ordinary.size()) - totalCards - 3;
        // Rounds up: 14 decoys at about 3 per id become 5 entries, among which Split then divides
        // the 14.
        const int decoyIds = std::clamp((decoys + perId - 1) / perId, 1, std::max(1, maxIds));
        for (int c : Split(dice, decoys, decoyIds, 1)) {
            level.board.push_back(Entry{"", c, "", true});
        }
        // Special entries carry their real id and are marked as not ordinary, so AssignIds passes
        // over them.
        if (lightning > 0) {
            level.board.push_back(Entry{kLightning, lightning, "", false});
        }
        if (clocks > 0) {
            level.board.push_back(Entry{kClock, clocks, "", false});
        }
        if (enlargers > 0) {
            level.board.push_back(Entry{kEnlarger, enlargers, "", false});
        }
        if (chest) {
            level.board.push_back(Entry{kChestKey, 1, "", false});
        }
        // This clock is a board entry, but its container puts it inside the chest, so Validate
        // does not count it as lying on the grid.
        if (chestHoldsClock) {
            level.board.push_back(Entry{kClock, 1, kSmallChest, false});
        }
        for (int b = 0; b < boxes; ++b) {
            if (!boxSpecials[static_cast<std::size_t>(b)].empty()) {
                // The number must match the container name given to this box's goal card above, or
                // the bonus would end up in a box of its own.
                level.board.push_back(Entry{boxSpecials[static_cast<std::size_t>(b)], 1, kMysteryBox + std::to_string(b + 1), false});
            }
        }

        // Has to follow the last push_back: it numbers the entries and works through pointers into
        // the level's vectors.
        AssignIds(dice, level, stage >= 6 && tagRoll);

        // Added up from the cards rather than taken from goalItems, because the minimum of two per
        // free card may have raised the total.
        int wanted = 0;
        for (int c : counts) {
            wanted += c;
        }
        level.duration = Duration(wanted, decoys, groups, chest, boxes, hard);
        // Integer division gives one more for every full 40 objects: a hard level with 85 objects
        // gets 1 + 2 + 2 = 5.
        level.quantity = 1 + items / 40 + (hard ? 2 : 0);
        return level;
    }

    bool IsHard(int stage) const { return m_hard.contains(stage); }

private:
    static int TotalCards(const std::vector<int>& cards)
    {
        int n = 0;
        for (int c : cards) {
            n += c;
        }
        return n;
    }

    // Three mice in a row: the goal-card tutorial lifts the leftmost one.
    static Level FirstStage()
    {
        Level level;
        level.stage = 1;
        level.duration = 60;
        level.quantity = 1;
        // The id is fixed and the level does not pass through AssignIds. There are no decoys, so
        // the board stays empty.
        level.goals.push_back({Entry{kTutorialItem, 3, "", false}});
        return level;
    }

    void PlanHardStages()
    {
        Dice dice(m_seed);
        const std::set<int> introductions{kLightningStage, kClockStage, kEnlargerStage, kChestStage, kMysteryStage};
        // The first candidate falls on stage 15 to 18, and later ones come 5 to 10 stages after
        // the last hard one. A candidate of 16 is moved to 17, and the next is then counted from
        // 17.
        int next = 10 + dice.Range(5, 8);
        // Planned past the last stage: the saw-tooth of the last levels looks ahead to the next hard one.
        while (next <= std::max(m_count, kCurveStages) + 12) {
            // A stage that introduces a special item stays gentle.
            const int stage = introductions.contains(next) ? next + 1 : next;
            m_hard.insert(stage);
            next = stage + dice.Range(5, 10);
        }
    }

    static double BaseItems(int stage)
    {
        if (stage <= 5) {
            return 3.0 * stage;
        }
        const double t = static_cast<double>(stage - 3) / (kCurveStages - 3);
        // Gives about 18 objects at stage 6 and 195 at stage 200. Past stage 200 t exceeds 1 and
        // the curve goes on rising, so it is the clamp in Make that holds the size down.
        return std::max(16.0, 12.0 + 183.0 * std::pow(t, 0.8));
    }

    // Saw-tooth: levels grow from about 85 % of the curve after a hard level towards 105 %
    // before the next; the hard level itself stands well above the curve.
    double Factor(int stage) const
    {
        if (stage <= 5) {
            return 1.0;
        }
        if (stage <= 10) {
            static constexpr double kEarly[] = {1.0, 1.06, 0.94, 1.08, 0.92};
            // Before the first hard level a fixed wobble stands in for the saw-tooth: stages 6 to
            // 10 read 1.06, 0.94, 1.08, 0.92 and 1.0.
            return kEarly[stage % 5];
        }
        if (IsHard(stage)) {
            return 1.18;
        }
        // Stages before the first hard one measure their climb from stage 10.
        int prev = 10;
        for (int s = stage - 1; s > 10; --s) {
            if (IsHard(s)) {
                prev = s;
                break;
            }
        }
        int next = stage + 1;
        // Hard stages lie at most 11 apart, the longest gap of 10 plus a shift of one, so the
        // limit of 12 does not cut the search short.
        while (!IsHard(next) && next < stage + 12) {
            ++next;
        }
        // prev is below stage and next above it, so the divisor is not zero. Between hard stages
        // 17 and 25, stage 21 is halfway and gets 0.84 + 0.11 = 0.95.
        const double t = static_cast<double>(stage - prev) / (next - prev);
        return 0.84 + 0.22 * t;
    }

    // About two and a half seconds per wanted item on top of a fixed start; seconds are
    // rounded up to fives so the clock starts on a tidy value.
    static int Duration(int goalItems, int decoys, int groups, bool chest, int boxes, bool hard)
    {
        // Example: 30 goal items, 15 decoys and two groups without containers give 40 + 72 + 4.5 +
        // 10 = 126.5 seconds, rounded up to 130. On a hard level 0.88 of that is 111.3, which
        // becomes 115.
        double seconds = 40.0 + 2.4 * goalItems + 0.3 * decoys + 10.0 * (groups - 1) + (chest ? 10.0 : 0.0) + 8.0 * boxes;
        if (hard) {
            seconds *= 0.88;
        }
        const int rounded = static_cast<int>(std::ceil(seconds / 5.0)) * 5;
        return std::max(60, rounded);
    }

    // Gives every ordinary entry its own catalogue id. With a tag, the chosen entries are
    // written as the tag and take the pool's first items in the order the game numbers them,
    // so no other entry may use those items.
    void AssignIds(Dice& dice, Level& level, bool useTag) const
    {
        static const std::vector<std::string> kTags{"!fruit", "!toy", "!kitchen", "!tool", "!sport", "!food", "?"};
        // Both rolls are made even when no tag is used, so they take up the same draws either way.
        const int tagPick = dice.Range(0, static_cast<int>(kTags.size()) - 1);
        const int tagCountRoll = dice.Range(1, 3);

        std::vector<Entry*> order;
        for (Entry* e : NumberingOrder(level)) {
            if (e->ordinary) {
                order.push_back(e);
            }
        }
        std::vector<std::string> reserved;
        std::vector<std::size_t> tagged;
        std::string tag;
        if (useTag) {
            tag = kTags[static_cast<std::size_t>(tagPick)];
            // The lookup throws if the catalogue has no pool for the chosen tag, so each tag in
            // kTags needs at least one item.
            const auto& pool = m_catalogue.pools.at(*PoolOf(tag));
            // A tag cannot stand for more items than its pool holds, nor be given to more entries
            // than there are.
            const int k = std::min({tagCountRoll, static_cast<int>(pool.size()), static_cast<int>(order.size())});
            // Shuffling the positions and taking the first k picks k different entries without
            // having to retry.
            std::vector<std::size_t> picks(order.size());
            for (std::size_t i = 0; i < picks.size(); ++i) {
                picks[i] = i;
            }
            dice.Shuffle(picks);
            tagged.assign(picks.begin(), picks.begin() + k);
            std::sort(tagged.begin(), tagged.end());
            // With a pool of apple, pear and plum and k = 2, two entries are written as the tag
            // and will be read as apple and pear. Those two are kept out of the ids below, while
            // plum stays free for another entry.
            reserved.assign(pool.begin(), pool.begin() + k);
        }
        std::vector<std::string> ids;
        for (const std::string& id : m_catalogue.ordinary) {
            if (std::find(reserved.begin(), reserved.end(), id) == reserved.end()) {
                ids.push_back(id);
            }
        }
        dice.Shuffle(ids);
        std::size_t next = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (std::find(tagged.begin(), tagged.end(), i) != tagged.end()) {
                order[i]->id = tag;
            } else {
                // at() throws when the catalogue has fewer free items than the level has entries,
                // instead of reading past the end.
                order[i]->id = ids.at(next++);
            }
        }
    }

    // A reference, so the catalogue must outlive the generator.
    const Catalogue& m_catalogue;
    std::uint32_t m_seed;
    int m_count;
    std::set<int> m_hard;
};

// Checks a level the way the game will read it: tags resolved board first, then the goals.
std::vector<std::string> Validate(const Level& source, const Catalogue& cat)
{
    std::vector<std::string> faults;
    // Tags are resolved in a copy, so the level that gets written keeps them.
    Level level = source;
    std::map<std::string, int> seen;
    for (Entry* e : NumberingOrder(level)) {
        // Counts earlier uses of the same written id, starting at 0: the third "!fruit" has seq 2
        // and takes the third item of the pool. The count must be taken before the id is replaced.
        const int seq = seen.contains(e->id) ? ++seen[e->id] : (seen[e->id] = 0);
        if (const auto pool = PoolOf(e->id)) {
            const auto it = cat.pools.find(*pool);
            if (it == cat.pools.end()) {
                faults.push_back("no tag pool \"" + *pool + "\"");
                // Skips the remaining checks for this entry, since its id is still a tag and would
                // be reported a second time as unknown.
                continue;
            }
            if (seq >= static_cast<int>(it->second.size())) {
                faults.push_back("tag \"" + e->id + "\" used more often than its pool holds");
                continue;
            }
            e->id = it->second[static_cast<std::size_t>(seq)];
        }
        if (!cat.Has(e->id)) {
            faults.push_back("unknown id \"" + e->id + "\"");
        }
        if (e->count < 1) {
            faults.push_back("count below 1 for \"" + e->id + "\"");
        }
        // A name that merely contains one of the two words passes here, which admits numbered
        // boxes; the exact spelling of the chest is checked further down.
        if (!e->container.empty() && e->container.find(kSmallChest) == std::string::npos
            && e->container.find(kMysteryBox) == std::string::npos) {
            faults.push_back("container \"" + e->container + "\" is neither a small chest nor a mystery box");
        }
    }
    if (level.goals.empty()) {
        faults.push_back("no goal group");
    }
    std::set<std::string> goalIds;
    std::set<std::string> boardIds;
    int onGrid = 0;
    int total = 0;
    std::set<std::string> boxes;
    bool chest = false;
    for (const auto& group : level.goals) {
        if (group.empty()) {
            faults.push_back("an empty goal group");
        }
        for (const Entry& e : group) {
            if (!cat.IsOrdinary(e.id)) {
                faults.push_back("goal \"" + e.id + "\" is not an ordinary item");
            }
            goalIds.insert(e.id);
        }
    }
    for (Entry* e : NumberingOrder(level)) {
        // Every object counts towards total, but one inside a container does not count towards the
        // grid.
        total += e->count;
        if (e->container.empty()) {
            onGrid += e->count;
        } else if (e->container.find(kSmallChest) != std::string::npos) {
            chest = true;
            if (e->container != kSmallChest) {
                faults.push_back("only a container named exactly \"smallChest\" is spawned");
            }
        } else {
            boxes.insert(e->container);
        }
    }
    // Uses the resolved ids, so a tag that turns into an item already wanted by a goal card is
    // found too.
    for (const Entry& e : level.board) {
        boardIds.insert(e.id);
        if (goalIds.contains(e.id)) {
            faults.push_back("\"" + e.id + "\" is both a goal and a decoy");
        }
    }
    // The key has to lie loose on the board; one inside a container does not count.
    const bool key = std::any_of(level.board.begin(), level.board.end(),
        [](const Entry& e) { return e.id == kChestKey && e.container.empty(); });
    if (chest != key) {
        faults.push_back(chest ? "a small chest without its key on the board" : "a chest key without a chest");
    }
    // A box is an object in its own right but has no entry, so it is added by its distinct
    // container name.
    onGrid += static_cast<int>(boxes.size());
    total += static_cast<int>(boxes.size());
    if (onGrid > kMaxItems || total > kMaxItems) {
        faults.push_back("more than " + std::to_string(kMaxItems) + " items");
    }
    // Ties each tutorial stage to its item; on other stages the check does nothing.
    auto needs = [&](int stage, const std::string& id) {
        if (level.stage == stage && !boardIds.contains(id) && !goalIds.contains(id)) {
            faults.push_back("the tutorial on this stage needs \"" + id + "\"");
        }
    };
    needs(1, kTutorialItem);
    needs(kLightningStage, kLightning);
    needs(kClockStage, kClock);
    needs(kEnlargerStage, kEnlarger);
    needs(kChestStage, kChestKey);
    // Boxes exist as container names rather than entries, so needs() could not find one.
    if (level.stage == kMysteryStage && boxes.empty()) {
        faults.push_back("the tutorial on this stage needs a mystery box");
    }
    return faults;
}

std::string FileName(int stage)
{
    char buffer[32];
    // Four digits is a minimum width: stage 7 becomes Level0007.json. The fixed width keeps the
    // files in stage order when sorted by name.
    std::snprintf(buffer, sizeof buffer, "Level%04d.json", stage);
    return buffer;
}

std::string Summary(const Level& level, bool hard)
{
    int items = 0;
    int goalItems = 0;
    int cards = 0;
    bool tag = false;
    std::set<std::string> boxes;
    for (const auto& group : level.goals) {
        for (const Entry& e : group) {
            goalItems += e.count;
            ++cards;
            tag = tag || PoolOf(e.id).has_value();
            items += e.count;
            if (e.container.find(kMysteryBox) != std::string::npos) {
                boxes.insert(e.container);
            }
        }
    }
    std::string extras;
    for (const Entry& e : level.board) {
        tag = tag || PoolOf(e.id).has_value();
        items += e.count;
        if (e.container.find(kMysteryBox) != std::string::npos) {
            boxes.insert(e.container);
        }
        if (!e.ordinary) {
            // Produces pieces such as " lightningx2" for loose items and " extraTime@smallChestx1"
            // for one inside a container.
            extras += " " + e.id + (e.container.empty() ? "" : "@" + e.container) + "x" + std::to_string(e.count);
        }
    }
    // Boxes are added the same way as in Validate, so both arrive at the same number of objects.
    items += static_cast<int>(boxes.size());
    std::ostringstream out;
    out << FileName(level.stage) << "  items " << items << "  goals " << goalItems << " in " << cards << " cards/"
        << level.goals.size() << " groups  " << level.duration << " s  stars +" << level.quantity
        << (hard ? "  hard" : "") << (tag ? "  tag" : "");
    if (!boxes.empty()) {
        out << "  boxes " << boxes.size();
    }
    out << extras;
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    CLI::App cli{"Writes the level files Json/level/levels/easy/LevelNNNN.json from the item catalogue."};
    std::string contentDir = "content";
    int count = kDefaultCount;
    std::uint32_t seed = kDefaultSeed;
    bool summary = false;
    cli.add_option("--content", contentDir, "content folder (holds Json/level/Items.json)");
    // The upper limit fits the four digits in the file names.
    cli.add_option("--count", count, "number of stages")->check(CLI::Range(1, 9999));
    cli.add_option("--seed", seed, "generator seed");
    cli.add_flag("--summary", summary, "print one line per level");
    // The macro returns from main itself on a bad argument or a request for help, so nothing is
    // written in those cases.
    CLI11_PARSE(cli, argc, argv);

    const fs::path content(contentDir);
    std::string error;
    const auto catalogue = LoadCatalogue(content / "Json/level/Items.json", error);
    if (!catalogue) {
        std::cerr << "levelgen: " << error << "\n";
        return 1;
    }

    const fs::path outDir = content / "Json/level/levels/easy";
    fs::create_directories(outDir);
    // Keeps a reference to the catalogue, which lives until main returns.
    Generator generator(*catalogue, seed, count);
    bool ok = true;
    for (int stage = 1; stage <= count; ++stage) {
        const Level level = generator.Make(stage);
        // A fault does not stop the run: the level is still written, so it can be inspected, and
        // the exit code reports the failure at the end.
        for (const std::string& fault : Validate(level, *catalogue)) {
            std::cerr << "levelgen: " << FileName(stage) << ": " << fault << "\n";
            ok = false;
        }
        // Binary mode stops Windows from turning line ends into two characters, so the bytes are
        // the same on each platform.
        std::ofstream out(outDir / FileName(stage), std::ios::binary | std::ios::trunc);
        out << ToJson(level).dump(2) << "\n";
        if (!out) {
            std::cerr << "levelgen: cannot write " << (outDir / FileName(stage)).string() << "\n";
            return 1;
        }
        if (summary) {
            std::cout << Summary(level, generator.IsHard(stage)) << "\n";
        }
    }
    // Files past the last stage would make the game think there are more stages.
    const std::regex levelFile(R"(Level(\d{4,})\.json)");
    for (const auto& file : fs::directory_iterator(outDir)) {
        std::smatch m;
        const std::string name = file.path().filename().string();
        // The whole name must match, so other files in the folder are left alone. With a count of
        // 200, Level0201.json is removed and Level0200.json stays.
        if (std::regex_match(name, m, levelFile) && std::stoi(m[1].str()) > count) {
            fs::remove(file.path());
        }
    }
    // The non-zero exit code lets a calling script or build notice the faults.
    if (!ok) {
        std::cerr << "levelgen: some levels are faulty (see above)\n";
        return 1;
    }
    std::cout << "levelgen: wrote " << count << " levels to " << outDir.string() << "\n";
    return 0;
}
