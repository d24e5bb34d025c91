#include "tests/game/play/RevivePopupFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/play/SlidePage.h"
#include "game/scenes/PopupTemplates.h"
#include "game/services/AccessOptions.h"
#include "game/ui/PopupKit.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Restores normal text however a test ends.
struct TextScale {
    explicit TextScale(float scale) {
        engine::Text::SizeScale(scale, game::AccessOptions::kLargeTextCeiling);
    }
    ~TextScale() { engine::Text::SizeScale(1); }
};

// Metrics near the shipped font's (DejaVu Sans: letters and digits about 0.6 em wide, a space
// 0.32 em), wider than the headless fixed font, so that what fits here fits in the window.
class ShippedLikeFont final : public engine::IFont {
  public:
    engine::FontMetrics Metrics(int pixelSize, bool) override {
        const float size = static_cast<float>(pixelSize);
        return {0.93f * size, 0.24f * size, 1.17f * size};
    }
    engine::GlyphInfo Glyph(char32_t codepoint, int pixelSize, bool bold) override {
        const float size = static_cast<float>(pixelSize);
        const bool blank = codepoint == U' ' || codepoint == U'\t';
        engine::GlyphInfo glyph;
        glyph.advance = (blank ? 0.32f : bold ? 0.66f : 0.6f) * size;
        if (!blank) {
            glyph.offset = {0, 0.93f * size};
            glyph.size = {glyph.advance, 1.17f * size};
        }
        return glyph;
    }
    const engine::FontAtlas* Atlas() const override { return nullptr; }
};

struct Misfit {
    std::string path;
    std::string text;
    std::string why;
};

// The box the glyphs of a text take, in its local units: its preferred size placed in its
// rectangle by its alignment (wrapped texts never run wider than their rectangle).
engine::Rect InkOf(const engine::Text& text) {
    const engine::Rect box = engine::RectTransform::Of(text.GetGameObject()).LocalRect();
    const float width = text.Wrap() ? std::min(text.PreferredWidth(), box.width) : text.PreferredWidth();
    const float height = text.PreferredHeight();
    const int column = static_cast<int>(text.Alignment()) % 3;
    const int row = static_cast<int>(text.Alignment()) / 3;
    const float x = column == 0   ? box.x
                    : column == 1 ? box.x + (box.width - width) / 2
                                  : box.x + box.width - width;
    const float y = row == 2   ? box.y
                    : row == 1 ? box.y + (box.height - height) / 2
                               : box.y + box.height - height;
    return {x, y, width, height};
}

// The nearest image above a text: what it is drawn on.
const engine::Image* PanelUnder(const engine::Text& text) {
    for (engine::Transform* up = text.GetTransform().Parent(); up; up = up->Parent())
        if (const auto* image = up->GetGameObject().GetComponent<engine::Image>())
            return image;
    return nullptr;
}

// A text on a page waiting beside its viewport is judged where the page slides to.
glm::vec2 SlidIntoView(const engine::Text& text) {
    for (engine::Transform* up = text.GetTransform().Parent(); up; up = up->Parent())
        if (const auto* page = up->GetGameObject().GetComponent<game::SlidePage>())
            if (const engine::RectTransform* viewport = page->Viewport.Get())
                return viewport->ScreenRect().Center() -
                       engine::RectTransform::Of(up->GetGameObject()).ScreenRect().Center();
    return {0, 0};
}

// Every text under root (inactive ones too) that runs out of its rectangle or off the screen.
std::vector<Misfit> Misfits(const engine::GameObject& root) {
    constexpr float kSlack = 0.5f; // canvas units
    std::vector<Misfit> misfits;
    for (const engine::Text* text : root.GetComponentsInChildren<engine::Text>(true)) {
        if (text->Value().empty())
            continue;
        const auto& rect = engine::RectTransform::Of(text->GetGameObject());
        const engine::Rect box = rect.LocalRect();
        const engine::Rect ink = InkOf(*text);
        auto add = [&](std::string why) {
            misfits.push_back({text->GetGameObject().Path(), text->Value(), std::move(why)});
        };
        if (ink.width > box.width + kSlack)
            add("needs " + std::to_string(ink.width) + " of width " + std::to_string(box.width));
        if (ink.height > box.height + kSlack)
            add("needs " + std::to_string(ink.height) + " of height " + std::to_string(box.height));
        // The ink in screen pixels (the templates do not rotate), inside the panel it is drawn on
        // (which the popup keeps on the screen; a page slid aside moves with its panel).
        const engine::Rect screen = rect.ScreenRect();
        const glm::vec2 scale{screen.width / box.width, screen.height / box.height};
        const glm::vec2 shift = SlidIntoView(*text);
        const glm::vec2 low = screen.Min() + (ink.Min() - box.Min()) * scale + shift;
        const glm::vec2 high = screen.Min() + (ink.Max() - box.Min()) * scale + shift;
        if (const engine::Image* panel = PanelUnder(*text)) {
            const engine::Rect under = engine::RectTransform::Of(panel->GetGameObject()).ScreenRect();
            if (low.x < under.x - kSlack || low.y < under.y - kSlack ||
                high.x > under.x + under.width + kSlack || high.y > under.y + under.height + kSlack)
                add("runs off its panel " + panel->GetGameObject().Path());
        }
    }
    return misfits;
}

class PopupTextFit : public play_test::RevivePopupFixture {
  protected:
    void SetUp() override {
        RevivePopupFixture::SetUp();
        runtime.System<engine::UiSystem>().Font(std::make_unique<ShippedLikeFont>());
    }
};

TEST_F(PopupTextFit, EveryPopupsTextFitsItsBoxAtBothTextSizes) {
    const std::vector<std::pair<const char*, std::function<engine::GameObject*(engine::Transform*)>>>
        templates{{"time-out", game::BuildRetryPopup},
                  {"level failed", game::BuildLevelFailedPopup},
                  {"pause", game::BuildPausePopup},
                  {"star reward", game::BuildMultiRewardPopup},
                  {"lucky gift", game::BuildLuckyRewardPopup},
                  {"advert break", game::BuildAdBreakPopup},
                  {"shop", game::BuildShopPopup},
                  {"settings", game::BuildSettingPopup},
                  {"lives", game::BuildLivesPopup},
                  {"chest reward", game::BuildChestRewardPopup},
                  {"prop exchange", game::BuildPropExchangePopup},
                  {"boosters", game::BuildBoostersSelectPopup},
                  {"ufo", game::BuildUfoInformationPopup}};
    for (const float scale : {1.0f, game::AccessOptions::kLargeText}) {
        TextScale sized(scale);
        for (const auto& [name, build] : templates) {
            engine::GameObject* popup = build(&canvas->GetGameObject().GetTransform());
            for (const Misfit& misfit : Misfits(*popup))
                ADD_FAILURE() << name << " at text size " << scale << ": \"" << misfit.text << "\" at "
                              << misfit.path << " " << misfit.why;
            engine::GameObject::Destroy(popup);
        }
    }
}

TEST_F(PopupTextFit, AWordTooLongForItsBoxOrAWideTextOffItsPanelIsFound) {
    TextScale sized(game::AccessOptions::kLargeText);
    engine::Image* panel = game::kit::Panel(canvas->GetGameObject(), "Panel", {0.5f, 0.5f}, {0, 0},
                                            {600, 400}, game::kit::popup::Border);
    engine::Text* word = game::kit::Label(panel->GetGameObject(), "Word", "Unbelievably", 60,
                                          game::kit::popup::Ink, {300, 80});
    word->Wrap(false);
    game::kit::Place(
        game::kit::Label(panel->GetGameObject(), "Fits", "Fits", 60, game::kit::popup::Ink, {300, 80}),
        {0, 100});
    game::kit::Place(
        game::kit::Label(panel->GetGameObject(), "Edge", "Edge", 60, game::kit::popup::Ink, {300, 80}),
        {250, -100});
    const auto misfits = Misfits(panel->GetGameObject());
    ASSERT_EQ(misfits.size(), 2u);
    EXPECT_EQ(misfits[0].text, "Unbelievably");
    EXPECT_EQ(misfits[1].text, "Edge");
    EXPECT_NE(misfits[1].why.find("runs off its panel"), std::string::npos) << misfits[1].why;
}

} // namespace
