/*
 * Deals goal cards group by group into a row and reports when the last group is done. AddGoal
 * merges the goals, creates the first group and slides it into place after a delay; a full card
 * calls Remove, which closes the gap or moves on through NextCard. GoalCards holds every object in
 * slot order, including a face-down stand-by card at the front while more groups follow. GoalMaps
 * holds just the cards with a goal, in the same order, so the two indexes differ by one while the
 * stand-by card waits.
 */
#include "game/play/GoalManager.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/data/StageManager.h"
#include "game/play/GoalItem.h"

#include <algorithm>

namespace game {

GoalManager* GoalManager::Build(engine::GameObject& parent, glm::vec2 anchor, glm::vec2 position,
                                glm::vec2 size) {
    engine::GameObject* root = engine::GameObject::Create("GoalManager", &parent.GetTransform());
    root->Layer(engine::Layers::UI);
    auto& rootRect = engine::RectTransform::Of(*root);
    rootRect.Anchors(anchor, anchor);
    rootRect.SizeDelta(size);
    rootRect.AnchoredPosition(position);

    engine::GameObject* items = engine::GameObject::Create("Items", &root->GetTransform());
    items->Layer(engine::Layers::UI);
    auto& itemsRect = engine::RectTransform::Of(*items);
    itemsRect.Anchors({0, 0}, {1, 1});
    itemsRect.SizeDelta({0, 0});

    auto* manager = root->AddComponent<GoalManager>();
    manager->Items = &itemsRect;
    manager->GoalPrefab = [](engine::Transform* cardParent) { return GoalItem::CreateCard(cardParent); };
    return manager;
}

// Works on copies, so the caller's goals keep their counts. A group of a:2, b:1, a:3 becomes a:5,
// b:1, with container and seqNo taken from the first a. Null entries are dropped, but a group left
// empty stays in the list, so group indexes do not shift.
std::vector<GoalList> GoalManager::FormatGoals(const std::vector<GoalList>& goals) {
    std::vector<GoalList> merged;
    merged.reserve(goals.size());
    for (const GoalList& group : goals) {
        GoalList cards;
        for (const std::shared_ptr<GoalMeta>& entry : group) {
            if (!entry)
                continue;
            auto same =
                std::find_if(cards.begin(), cards.end(), [&entry](const std::shared_ptr<GoalMeta>& card) {
                    return card->id == entry->id;
                });
            if (same != cards.end()) {
                (*same)->count += entry->count;
                continue;
            }
            auto card = std::make_shared<GoalMeta>();
            card->id = entry->id;
            card->count = entry->count;
            card->container = entry->container;
            card->seqNo = entry->seqNo;
            cards.push_back(std::move(card));
        }
        merged.push_back(std::move(cards));
    }
    return merged;
}

// Slot 0 is at the row's left edge, and slot 2 lies two steps of cardWidth + cardpadding to its
// right.
glm::vec2 GoalManager::SlotPosition(int slot) const {
    return {static_cast<float>(slot * (cardWidth + cardpadding)), 0.0f};
}

// With three groups this holds at GoalIndex 0 and 1 but not at 2. It also tells whether slot 0
// belongs to the stand-by card.
bool GoalManager::HasNextGroup() const {
    return GoalIndex + 1 < static_cast<int>(GoalMetas.size());
}

void GoalManager::AddGoal(const std::vector<GoalList>& goals, std::function<void()> onOpenCallback) {
    GoalMetas = FormatGoals(goals);
    Clear();
    GoalIndex = 0;
    // Each deal gets its own number, and the delayed tasks carry it. If AddGoal runs again before
    // a task fires, the numbers differ and the old task leaves the new row alone.
    const uint64_t generation = ++m_generation;

    if (GoalMetas.size() > 1) {
        // The stand-by card: face down at the template's place, for the groups still to come.
        if (GoalItem* standBy = CreateCard())
            GoalCards.push_back(&standBy->GetGameObject());
    }
    CreateGoalItem();

    engine::Dispatcher::Post(
        this,
        [this, generation, onOpen = std::move(onOpenCallback)] {
            if (generation != m_generation)
                return; // the row was dealt again meanwhile
            // Starts at slot 1 while a stand-by card holds slot 0, so that card is neither moved
            // nor opened.
            AlignCard(HasNextGroup() ? 1 : 0, false, onOpen);
            if (!StageManager::HasInstance() || StageManager::Instance().Stage() != 1)
                return;
            engine::Dispatcher::Post(
                this,
                [this, generation] {
                    // Checked again because the row can be dealt anew or emptied during the second
                    // delay too. The position passed on is that of the last card in the row.
                    if (generation != m_generation || GoalCards.empty() || !GoalCardTutorial)
                        return;
                    GoalCardTutorial(engine::RectTransform::Of(*GoalCards.back()).WorldPosition());
                },
                kTutorialDelay);
        },
        kAlignDelay);
}

// Returns null after logging when no card can be made; an object without a GoalItem is destroyed,
// not left in the row.
GoalItem* GoalManager::CreateCard() {
    if (!Items) {
        engine::Log::Error("GoalManager: no card parent (Items) is set; the goal cards cannot be dealt");
        return nullptr;
    }
    engine::Transform* parent = &Items->GetTransform();
    engine::GameObject* object = GoalPrefab ? GoalPrefab(parent) : GoalItem::CreateCard(parent);
    GoalItem* item = object ? object->GetComponent<GoalItem>() : nullptr;
    if (!item) {
        engine::Log::Error("GoalManager: the card template made no goal card");
        if (object)
            engine::GameObject::Destroy(object);
        return nullptr;
    }
    if (object->GetTransform().Parent() != parent)
        object->GetTransform().SetParent(parent, false);
    // The card holds a Ref, not this, so a report that comes after the manager is gone does
    // nothing.
    engine::Ref<GoalManager> self(this);
    item->OnFullCallback = [self](GoalItem* card) {
        if (GoalManager* manager = self.Get())
            manager->Remove(card);
    };
    return item;
}

void GoalManager::CreateGoalItem() {
    if (GoalIndex < 0 || GoalIndex >= static_cast<int>(GoalMetas.size()))
        return;
    const GoalList& group = GoalMetas[static_cast<size_t>(GoalIndex)];
    size_t next = 0;
    // With three groups, the second gets new cards beside the waiting stand-by card, and the third
    // reuses it in slot 0. A single group has no stand-by card, hence the test for GoalIndex above
    // 0.
    if (!HasNextGroup() && GoalIndex > 0 && !GoalCards.empty() && !group.empty()) {
        // The last group turns the stand-by card into its first card.
        if (GoalItem* standBy = GoalCards.front()->GetComponent<GoalItem>()) {
            GoalMaps.push_back(standBy);
            standBy->SetGoal(group.front());
            next = 1;
        }
    }
    for (; next < group.size(); ++next) {
        GoalItem* card = CreateCard();
        if (!card)
            continue;
        // Both lists grow together and in the same order; Remove relies on this to turn an index
        // in GoalMaps into a slot.
        GoalCards.push_back(&card->GetGameObject());
        GoalMaps.push_back(card);
        card->SetGoal(group[next]);
    }
}

// Slides the cards from slot start onwards, one every 0.1 seconds, and gives the callback to the
// one that leaves last. The others get an empty callback, which replaces any they still held. If
// start is past the end, nothing moves and the callback is not called.
void GoalManager::AlignCard(int start, bool left, const std::function<void()>& callback) {
    start = std::max(start, 0);
    const int count = static_cast<int>(GoalCards.size());
    const auto move = [this](int slot, float duration, float delay, std::function<void()> done) {
        if (GoalItem* card = GoalCards[static_cast<size_t>(slot)]->GetComponent<GoalItem>())
            card->MoveTo(SlotPosition(slot), duration, delay, std::move(done));
    };
    if (!left) {
        // The rightmost card leaves first; the start card, which carries the callback, arrives last.
        for (int i = count - 1; i >= start; --i)
            move(i, 0.09f + static_cast<float>(i) * 0.01f, static_cast<float>(count - i - 1) * 0.1f,
                 i == start ? callback : nullptr);
        return;
    }
    for (int i = 0; start + i < count; ++i) {
        const int slot = start + i;
        move(slot, 0.09f + static_cast<float>(i) * 0.01f, static_cast<float>(i) * 0.1f,
             slot == count - 1 ? callback : nullptr);
    }
}

void GoalManager::UpdatePosition() {
    AlignCard(HasNextGroup() ? 1 : 0, false, nullptr);
}

void GoalManager::Remove(GoalItem* item) {
    auto it = std::find(GoalMaps.begin(), GoalMaps.end(), item);
    if (it == GoalMaps.end())
        return; // reported by a card that already left the row
    // Taken before the erase, since it marks the gap that the cards to the right must fill.
    const int b = static_cast<int>(it - GoalMaps.begin());
    engine::GameObject* object = &item->GetGameObject();
    std::erase(GoalCards, object);
    // Merely hides the object, which stays a child of Items until the next Clear destroys it.
    item->Clear();
    GoalMaps.erase(it);
    if (GoalMaps.empty()) {
        NextCard();
        return;
    }
    // The removed card's slot now belongs to its right neighbour, so moving starts there. With a
    // stand-by card and b = 1 that is slot 2: the card from slot 3 moves into it, and slots 0 and
    // 1 stay put.
    AlignCard(HasNextGroup() ? b + 1 : b, true, nullptr);
}

void GoalManager::NextCard() {
    // Advanced first, because CreateGoalItem and UpdatePosition both work from the new index. Past
    // the last group there is nothing to deal, and OnFinished is called instead.
    ++GoalIndex;
    if (GoalIndex < static_cast<int>(GoalMetas.size())) {
        CreateGoalItem();
        UpdatePosition();
        return;
    }
    if (OnFinished)
        OnFinished();
}

// A card that is still sliding in or already closing does not count, even if its id matches.
bool GoalManager::IsTargetActived(const std::string& id) const {
    return std::any_of(GoalMaps.begin(), GoalMaps.end(),
                       [&id](const GoalItem* card) { return card->Id() == id && card->IsOpen(); });
}

void GoalManager::Match(const std::string& id) {
    for (GoalItem* card : GoalMaps) {
        if (card->Id() == id && card->IsOpen()) {
            card->Match();
            // One item counts for one card only, so the search ends at the first match.
            return;
        }
    }
}

std::vector<std::string> GoalManager::ActiveTarget() const {
    std::vector<std::string> ids;
    for (const GoalItem* card : GoalMaps)
        if (card->IsOpen() && card->Amount() != 0)
            ids.push_back(card->Id());
    return ids;
}

void GoalManager::Clear() {
    for (GoalItem* card : GoalMaps)
        card->Clear();
    GoalMaps.clear();
    if (Items) {
        // Taken off the row now, not only at the end of the frame, so a new deal starts from an
        // empty row.
        const std::vector<engine::Transform*> children = Items->GetTransform().Children();
        for (engine::Transform* child : children) {
            engine::GameObject& object = child->GetGameObject();
            object.SetActive(false);
            child->SetParent(nullptr, false);
            engine::GameObject::Destroy(&object);
        }
    }
    GoalCards.clear();
}

} // namespace game
