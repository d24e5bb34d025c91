// The level curve: how many items, cards, groups, special items and seconds each stage gets.
#include "tools/levelgen/Generator.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tools/levelgen/Dice.h"
#include "tools/levelgen/GeneratorCatalogue.h"

namespace levelgen {

namespace {

// Splits total into parts of at least minEach, with random weights so cards differ.
std::vector<int> Split(Dice& dice, int total, int parts, int minEach) {
    std::vector<int> out(static_cast<std::size_t>(parts), minEach);
    int rest = total - parts * minEach;
    if (parts == 0 || rest <= 0) {
        return out;
    }
    std::vector<int> weights;
    int sum = 0;
    for (int i = 0; i < parts; ++i) {
        weights.push_back(dice.Range(3, 5));
        sum += weights.back();
    }
    int given = 0;
    for (int i = 0; i < parts; ++i) {
        const int share = rest * weights[static_cast<std::size_t>(i)] / sum;
        out[static_cast<std::size_t>(i)] += share;
        given += share;
    }
    for (int left = rest - given; left > 0; --left) {
        ++out[static_cast<std::size_t>(dice.Range(0, parts - 1))];
    }
    return out;
}

} // namespace

// Generator is defined here whole; the header declares what main and the tests use.
class Generator::Impl {
  public:
    Impl(const GeneratorCatalogue& catalogue, std::uint32_t seed, int count)
        : m_catalogue(catalogue), m_seed(seed), m_count(count) {
        PlanHardStages();
    }

    LevelPlan Make(int stage) const {
        if (stage == 1) {
            return FirstStage();
        }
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
        const bool boxBonus[2] = {dice.Chance(0.5), dice.Chance(0.5)};
        const bool boxBonusClock[2] = {dice.Chance(0.5), dice.Chance(0.5)};
        const bool tagRoll = dice.Chance(0.3);
        const double groupRoll = dice.Unit();

        const int items = std::clamp(static_cast<int>(std::lround(BaseItems(stage) * Factor(stage) * jitter)),
                                     3, kMaxItems);

        // Special items and containers.
        int lightning = 0;
        int clocks = 0;
        int enlargers = 0;
        bool chest = false;
        int boxes = 0;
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
            if (stage > kMysteryStage && mysteryRoll && !chest) {
                boxes = (items >= 80 && mysteryPair) ? 2 : 1;
            }
        }
        const bool chestHoldsClock = chest && stage > kChestStage && chestClock;
        // A mystery box may also hold a clock or a lightning bolt; the first one always does.
        std::vector<std::string> boxSpecials;
        for (int b = 0; b < boxes; ++b) {
            if (stage == kMysteryStage || boxBonus[b]) {
                boxSpecials.push_back(boxBonusClock[b] || stage == kMysteryStage ? kClock : kLightning);
            } else {
                boxSpecials.emplace_back();
            }
        }
        int specials = lightning + clocks + enlargers + (chest ? 1 : 0) + (chestHoldsClock ? 1 : 0);
        for (const std::string& id : boxSpecials) {
            specials += id.empty() ? 0 : 1;
        }

        // Goal groups and cards.
        int groups = 1;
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
        while (TotalCards(cards) < containerCards + 1) {
            ++cards.back();
        }

        const int rest = items - specials - boxes;
        const double goalShare = 0.42 + 0.30 * std::exp(-(stage - 2) / 25.0) + (hard ? 0.04 : 0.0);
        int goalItems = static_cast<int>(std::lround(rest * goalShare));
        const int minDecoys = lightning > 0 ? 4 : 2;
        goalItems = std::min(goalItems, rest - minDecoys);
        // Two of each card at least; drop cards (never a whole group) until that fits.
        while (goalItems < 2 * TotalCards(cards) &&
               TotalCards(cards) > std::max(groups, containerCards + 1)) {
            auto it = std::max_element(cards.begin(), cards.end());
            --*it;
        }
        goalItems = std::max(goalItems, 2 * TotalCards(cards));
        // Big levels get more cards rather than cards that ask for twenty of one thing.
        while (goalItems > kMaxPerCard * TotalCards(cards) && TotalCards(cards) < 4 * kMaxGroups) {
            if (*std::min_element(cards.begin(), cards.end()) >= 4) {
                cards.push_back(2);
                ++groups;
            } else {
                ++*std::min_element(cards.begin(), cards.end());
            }
        }
        const int decoys = rest - goalItems;

        LevelPlan level;
        level.stage = stage;
        level.badge = hard ? "hard" : "";

        // Goal cards, then the ones that go into containers.
        const int totalCards = TotalCards(cards);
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
        std::vector<int> counts = Split(dice, std::max(goalItems - fixedCount, 2 * freeCards), freeCards, 2);
        counts.insert(counts.end(), containerCounts.begin(), containerCounts.end());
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
            for (int c = 0; c < cards[static_cast<std::size_t>(g)]; ++c, ++slot) {
                const auto k = static_cast<std::size_t>(slots[static_cast<std::size_t>(slot)]);
                group.push_back(Entry{"", counts[k], containers[k], true});
            }
            level.goals.push_back(group);
        }

        // Decoys on the board, then the special items.
        const int perId = stage < 10 ? 2 : stage < 40 ? 3 : 4;
        const int maxIds = static_cast<int>(m_catalogue.Ordinary().size()) - totalCards - 3;
        const int decoyIds = std::clamp((decoys + perId - 1) / perId, 1, std::max(1, maxIds));
        for (int c : Split(dice, decoys, decoyIds, 1)) {
            level.board.push_back(Entry{"", c, "", true});
        }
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
        if (chestHoldsClock) {
            level.board.push_back(Entry{kClock, 1, kSmallChest, false});
        }
        for (int b = 0; b < boxes; ++b) {
            if (!boxSpecials[static_cast<std::size_t>(b)].empty()) {
                level.board.push_back(Entry{boxSpecials[static_cast<std::size_t>(b)], 1,
                                            kMysteryBox + std::to_string(b + 1), false});
            }
        }

        AssignIds(dice, level, stage >= 6 && tagRoll);

        int wanted = 0;
        for (int c : counts) {
            wanted += c;
        }
        level.duration = Duration(wanted, decoys, groups, chest, boxes, hard);
        level.quantity = 1 + items / 40 + (hard ? 2 : 0);
        return level;
    }

    bool IsHard(int stage) const { return m_hard.contains(stage); }

  private:
    static int TotalCards(const std::vector<int>& cards) {
        int n = 0;
        for (int c : cards) {
            n += c;
        }
        return n;
    }

    // Three mice in a row: the goal-card tutorial lifts the leftmost one.
    static LevelPlan FirstStage() {
        LevelPlan level;
        level.stage = 1;
        level.duration = 60;
        level.quantity = 1;
        level.goals.push_back({Entry{kTutorialItem, 3, "", false}});
        return level;
    }

    void PlanHardStages() {
        Dice dice(m_seed);
        const std::set<int> introductions{kLightningStage, kClockStage, kEnlargerStage, kChestStage,
                                          kMysteryStage};
        int next = 10 + dice.Range(5, 8);
        // Planned past the last stage: the saw-tooth of the last levels looks ahead to the next hard one.
        while (next <= std::max(m_count, kCurveStages) + 12) {
            // A stage that introduces a special item stays gentle.
            const int stage = introductions.contains(next) ? next + 1 : next;
            m_hard.insert(stage);
            next = stage + dice.Range(5, 10);
        }
    }

    static double BaseItems(int stage) {
        if (stage <= 5) {
            return 3.0 * stage;
        }
        const double t = static_cast<double>(stage - 3) / (kCurveStages - 3);
        return std::max(16.0, 12.0 + 183.0 * std::pow(t, 0.8));
    }

    // Saw-tooth: levels grow from about 85 % of the curve after a hard level towards 105 %
    // before the next; the hard level itself stands well above the curve.
    double Factor(int stage) const {
        if (stage <= 5) {
            return 1.0;
        }
        if (stage <= 10) {
            static constexpr double kEarly[] = {1.0, 1.06, 0.94, 1.08, 0.92};
            return kEarly[stage % 5];
        }
        if (IsHard(stage)) {
            return 1.18;
        }
        int prev = 10;
        for (int s = stage - 1; s > 10; --s) {
            if (IsHard(s)) {
                prev = s;
                break;
            }
        }
        int next = stage + 1;
        while (!IsHard(next) && next < stage + 12) {
            ++next;
        }
        const double t = static_cast<double>(stage - prev) / (next - prev);
        return 0.84 + 0.22 * t;
    }

    // About two and a half seconds per wanted item on top of a fixed start; seconds are
    // rounded up to fives so the clock starts on a tidy value.
    static int Duration(int goalItems, int decoys, int groups, bool chest, int boxes, bool hard) {
        double seconds =
            40.0 + 2.4 * goalItems + 0.3 * decoys + 10.0 * (groups - 1) + (chest ? 10.0 : 0.0) + 8.0 * boxes;
        if (hard) {
            seconds *= 0.88;
        }
        const int rounded = static_cast<int>(std::ceil(seconds / 5.0)) * 5;
        return std::max(60, rounded);
    }

    // Gives every ordinary entry its own catalogue id. With a tag, the chosen entries are
    // written as the tag and take the pool's first items in the order the game numbers them,
    // so no other entry may use those items.
    void AssignIds(Dice& dice, LevelPlan& level, bool useTag) const {
        static const std::vector<std::string> kTags{"!fruit", "!toy",  "!kitchen", "!tool",
                                                    "!sport", "!food", "?"};
        const int tagPick = dice.Range(0, static_cast<int>(kTags.size()) - 1);
        const int tagCountRoll = dice.Range(1, 3);

        std::vector<Entry*> order;
        for (Entry* e : level.NumberingOrder()) {
            if (e->ordinary) {
                order.push_back(e);
            }
        }
        std::vector<std::string> reserved;
        std::vector<std::size_t> tagged;
        std::string tag;
        if (useTag) {
            tag = kTags[static_cast<std::size_t>(tagPick)];
            const std::vector<std::string> pool = m_catalogue.Pool(*PoolOf(tag));
            const int k =
                std::min({tagCountRoll, static_cast<int>(pool.size()), static_cast<int>(order.size())});
            std::vector<std::size_t> picks(order.size());
            for (std::size_t i = 0; i < picks.size(); ++i) {
                picks[i] = i;
            }
            dice.Shuffle(picks);
            tagged.assign(picks.begin(), picks.begin() + k);
            std::sort(tagged.begin(), tagged.end());
            reserved.assign(pool.begin(), pool.begin() + k);
        }
        std::vector<std::string> ids;
        for (const std::string& id : m_catalogue.Ordinary()) {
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
                order[i]->id = ids.at(next++);
            }
        }
    }

    const GeneratorCatalogue& m_catalogue;
    std::uint32_t m_seed;
    int m_count;
    std::set<int> m_hard;
};

Generator::Generator(const GeneratorCatalogue& catalogue, std::uint32_t seed, int count)
    : m_impl(std::make_unique<Impl>(catalogue, seed, count)) {}

Generator::~Generator() = default;

LevelPlan Generator::Make(int stage) const {
    return m_impl->Make(stage);
}

bool Generator::IsHard(int stage) const {
    return m_impl->IsHard(stage);
}

} // namespace levelgen
