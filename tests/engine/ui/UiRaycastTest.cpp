/*
 * Builds one fixed overlay scene and checks which graphics a pointer ray reports, and in what
 * order, against the order the same scene draws in. The constructor fills the scene and gives each
 * graphic it tags its own red value, so a drawn quad can be traced back to a name. The tests query
 * the UI system at fixed pixels and compare the hit names, topmost first, with a list, while a
 * helper checks that depths fall along the way. Drawing is listed back to front, so its order runs
 * opposite to the hits.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <map>

using namespace engine;
using namespace uitest;

namespace {

// Overlay canvases at the reference size: one canvas unit is one pixel, the centre is (540, 960).
class UiRaycast : public testing::Test {
  protected:
    // The objects are created in an order that differs from their final stacking, so a result that
    // merely followed creation order would fail. Three of them must stay out of the hits at the
    // centre, each for its own reason: Decor is no raycast target, Hidden is inactive and Ghost
    // sits under a group that does not block rays.
    UiRaycast() {
        // Created first but sorted above the main canvas.
        Canvas* popups = MakeCanvas("Popups", CanvasRenderMode::ScreenSpaceOverlay, 5);
        Tag(MakeImage(&popups->GetGameObject(), "Popup", {0, 0}, {200, 200}));

        Canvas* main = MakeCanvas("Main", CanvasRenderMode::ScreenSpaceOverlay, 0);
        GameObject* root = &main->GetGameObject();
        // Anchors at opposite corners with a zero size delta stretch the image over the whole
        // canvas, which is why it is the one hit at pixel (1, 1).
        Tag(MakeImage(root, "Background", {0, 0}, {0, 0}, {0, 0}, {1, 1}));
        Image* panel = Tag(MakeImage(root, "Panel", {0, 0}, {600, 600}));
        GameObject* labelObject = GameObject::Create("Label", &panel->GetTransform());
        auto* label = labelObject->AddComponent<Text>();
        label->Value("X");
        label->Rect().SizeDelta({300, 100});
        Tag(label);
        Tag(MakeImage(&panel->GetGameObject(), "Decor", {0, 0}, {100, 100}))->RaycastTarget(false);
        // Left untagged because an inactive image must give neither a hit nor a quad. Were it
        // drawn with a red that matches no tag, the lookup in DrawOrder would throw.
        MakeImage(&panel->GetGameObject(), "Hidden", {0, 0}, {100, 100})->GetGameObject().SetActive(false);

        GameObject* faded = GameObject::Create("Faded", &root->GetTransform());
        faded->AddComponent<CanvasGroup>()->BlocksRaycasts(false);
        Tag(MakeImage(faded, "Ghost", {0, 0}, {100, 100}));

        GameObject* nested = GameObject::Create("Nested", &root->GetTransform());
        auto* nestedCanvas = nested->AddComponent<Canvas>();
        // Its own order of -1 puts this canvas behind the main one at 0, although it is a child of
        // it and comes after Panel among the siblings.
        nestedCanvas->OverrideSorting(true);
        nestedCanvas->SortingOrder(-1);
        RectTransform::Of(*nested).Anchors({0, 0}, {1, 1});
        RectTransform::Of(*nested).SizeDelta({0, 0});
        Tag(MakeImage(nested, "Under", {0, 0}, {100, 100}));

        Tag(MakeImage(root, "Right", {400, 0}, {100, 100}));
    }

    // Numbers the graphics in the order they are tagged: the first gets red 0.01 and key 1, the
    // eighth red 0.08 and key 8. Rounding red times 100 on both the writing and the reading side
    // absorbs the float error. Returns its argument so that calls can be chained.
    template <class G> G* Tag(G* graphic) {
        const float id = static_cast<float>(m_names.size() + 1) / 100.0f;
        graphic->Color({id, 1, 1, 1});
        m_names[static_cast<int>(std::lround(id * 100))] = graphic->GetGameObject().Name();
        return graphic;
    }

    // Turns hits into names and checks two rules on the way: the name in a hit is that of its
    // object, and depth strictly falls from one hit to the next, so equal depths fail as well.
    std::vector<std::string> Names(const std::vector<UiRaycastResult>& hits) const {
        std::vector<std::string> names;
        for (size_t i = 0; i < hits.size(); ++i) {
            names.push_back(hits[i].name);
            EXPECT_EQ(hits[i].name, hits[i].gameObject->Name());
            if (i > 0) {
                EXPECT_LT(hits[i].depth, hits[i - 1].depth) << hits[i].name;
            }
        }
        return names;
    }

    // The tagged graphics in the order the draw list has them, back to front.
    std::vector<std::string> DrawOrder() {
        // The draw list is read after a full frame, so it reflects the scene as it stands now.
        runtime.Step();
        std::vector<std::string> order;
        for (const UiQuad& quad : runtime.System<UiSystem>().DrawList().quads) {
            const std::string& name = m_names.at(static_cast<int>(std::lround(quad.color.r * 100)));
            // A graphic may give several quads in a row, and these count once. If it were drawn in
            // two separate runs its name would appear twice and the comparison would fail.
            if (order.empty() || order.back() != name)
                order.push_back(name);
        }
        return order;
    }

    Runtime runtime;
    std::map<int, std::string> m_names;
    const glm::vec2 centre{540, 960};
};

using List = std::vector<std::string>;

// At the centre the child Label lies over its parent Panel. 400 to the right the pointer is at x =
// 940, past the panel's edge at 540 + 300 = 840 and inside Right, which spans 890 to 990.
TEST_F(UiRaycast, ReportsRaycastTargetsUnderThePointerTopMostFirst) {
    UiSystem& ui = runtime.System<UiSystem>();
    EXPECT_EQ(Names(ui.RaycastAll(centre)), (List{"Popup", "Label", "Panel", "Background", "Under"}));
    // Off the popup, panel and label; onto the element at the right.
    EXPECT_EQ(Names(ui.RaycastAll(centre + glm::vec2(400, 0))), (List{"Right", "Background"}));
    EXPECT_EQ(Names(ui.RaycastAll({1, 1})), (List{"Background"}));

    // Drawing follows the same order, with the elements the pointer passes through as well.
    EXPECT_EQ(DrawOrder(),
              (List{"Under", "Background", "Panel", "Label", "Decor", "Ghost", "Right", "Popup"}));
}

// Each change is queried straight away with no frame run between, so hits must follow the current
// hierarchy and sorting. Moving Background last lifts it over Panel and Label, but not over Popup,
// whose canvas has a higher order.
TEST_F(UiRaycast, SiblingOrderAndSortingOrderDecideWhatIsOnTop) {
    UiSystem& ui = runtime.System<UiSystem>();
    GameObject::Find("Background")->GetTransform().SetAsLastSibling();
    EXPECT_EQ(Names(ui.RaycastAll(centre)), (List{"Popup", "Background", "Label", "Panel", "Under"}));

    GameObject::Find("Popups")->GetComponent<Canvas>()->SortingOrder(-5);
    GameObject::Find("Nested")->GetComponent<Canvas>()->SortingOrder(10);
    EXPECT_EQ(Names(ui.RaycastAll(centre)), (List{"Under", "Background", "Label", "Panel", "Popup"}));

    // Without its own sorting the nested canvas draws in place among its siblings.
    GameObject::Find("Nested")->GetComponent<Canvas>()->OverrideSorting(false);
    // The siblings now run Panel, Faded, Nested, Right, Background, so Under falls between Label
    // and Background and its order of 10 no longer counts.
    EXPECT_EQ(Names(ui.RaycastAll(centre)), (List{"Background", "Under", "Label", "Panel", "Popup"}));

    GameObject::Find("Popups")->GetComponent<Canvas>()->BlocksRaycasts(false);
    EXPECT_EQ(Names(ui.RaycastAll(centre)), (List{"Background", "Under", "Label", "Panel"}));
}

} // namespace
