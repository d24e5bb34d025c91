/*
 * Checks that ItemLibrary fills its index from Items when its object is first activated, and that
 * later additions keep ids unique. Ids come from the IdOf callback, so Items and IdOf must both be
 * set before activation.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/data/ItemLibrary.h"

namespace {

using engine::GameObject;
using engine::Log;

TEST(ItemLibrary, IndexesTemplatesOnCreationAndRefusesDuplicates) {
    engine::Runtime runtime;
    GameObject* cup = GameObject::Create("cup");
    GameObject* pear = GameObject::Create("pear-template");
    GameObject* holder = GameObject::Create("library");
    // The holder is inactive before the component is added, which delays creation until the fields
    // are filled.
    holder->SetActive(false);
    auto* library = holder->AddComponent<game::ItemLibrary>();
    library->Items = {cup, pear};
    // pear's id differs from its object name, so a lookup by name would fail here.
    library->IdOf = [](const GameObject& item) {
        return item.Name() == "pear-template" ? "pear" : item.Name();
    };
    EXPECT_FALSE(library->IsInLibrary("cup")) << "nothing is indexed before the scene creates it";

    Log::ClearRecent();
    holder->SetActive(true);
    EXPECT_TRUE(library->IsCreated());
    ASSERT_EQ(Log::Recent().size(), 1u);
    EXPECT_TRUE(Log::Recent()[0].starts_with("start:"));
    EXPECT_EQ(library->GetItemById("pear"), pear);
    EXPECT_EQ(library->GetItemById("lamp"), nullptr);

    Log::ClearRecent();
    EXPECT_FALSE(library->AddItem(GameObject::Create("cup")));
    EXPECT_EQ(Log::Recent(), std::vector<std::string>{"cup key duplicate!"});
    // A refused duplicate leaves the list as it was.
    EXPECT_EQ(library->Items.size(), 2u);
    EXPECT_TRUE(library->AddItem(GameObject::Create("lamp")));
    EXPECT_TRUE(library->IsInLibrary("lamp"));

    // Clearing empties both the index and the list.
    library->Clear();
    EXPECT_FALSE(library->IsInLibrary("cup"));
    EXPECT_TRUE(library->Items.empty());
}

} // namespace
