// The practice popups: the level picker and the pile code entry at home, the end panel in the level.
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/PileCode.h"
#include "game/home/PileCodeEntry.h"
#include "game/home/PracticeSelect.h"
#include "game/scenes/PopupTemplates.h"
#include "game/services/AudioManager.h"
#include "game/services/GameEndPopUp.h"
#include "game/ui/PopupKit.h"

#include <string>

namespace game {

namespace {

namespace popup = kit::popup;
namespace palette = kit::palette;

constexpr glm::vec4 kSlot{0.93f, 0.88f, 0.78f, 1};

// A button whose label is set as it stands (a level number, a letter): nothing to translate.
engine::Button* RawButton(engine::GameObject& parent, const std::string& name, const std::string& text,
                          glm::vec2 position, glm::vec2 size, const glm::vec4& color) {
    engine::Image* face = kit::Panel(parent, name, {0.5f, 0.5f}, position, size, color);
    auto* button = face->GetGameObject().AddComponent<engine::Button>();
    button->TargetGraphic(face);
    // The font follows the button's height: 130 gives 58, as the cast drops the fraction of 58.5.
    kit::Label(face->GetGameObject(), "Label", text, static_cast<int>(size.y * 0.45f), palette::White, size);
    return button;
}

// A tap clicks, then calls the popup's method while the popup is still there.
template <class Target, class Method, class... Args>
void OnTap(engine::Button* button, engine::Ref<Target> target, Method method, Args... args) {
    // The sound is a listener of its own, added before the call, and it does not depend on target.
    // The extra arguments are taken by value, so a loop's index or key is fixed when the button is
    // bound.
    button->OnClick().AddListener([] { AudioManager::Instance()->PlayNewSound("Click"); });
    kit::OnClickCall(button, target, method, args...);
}

engine::GameObject* Holder(engine::GameObject& parent, const std::string& name) {
    engine::GameObject* object = engine::GameObject::Create(name, &parent.GetTransform());
    // The layer is set to match the parent's, so the group belongs to the same layer as the border
    // it sits on.
    object->Layer(parent.Layer());
    // Children are anchored to the holder's centre, so their positions count from there and moving
    // the holder moves the whole group.
    engine::RectTransform::Of(*object).SizeDelta({900, 900});
    return object;
}

// A wrapped line of text the popup's component fills in.
engine::Text* Note(engine::GameObject& parent, glm::vec2 position, glm::vec2 size) {
    engine::Text* note = kit::Label(parent, "Message", "", 46, popup::Ink, size);
    // With wrapping, a long message breaks into more lines within the given width instead of
    // running past its sides.
    note->Wrap(true);
    kit::Place(note, position);
    return note;
}

} // namespace

engine::GameObject* BuildPracticeSelectPopup(engine::Transform* parent) {
    constexpr glm::vec2 kBorder{980, 1560};
    kit::PopupParts parts =
        kit::PopupFrame(parent, "PRACTICE_SELECT", PopupWidget::PRACTICE_SELECT, kBorder, "Practice");
    engine::GameObject& border = parts.border->GetGameObject();
    // The cross is handed to the frame, so closing is handled by GameEndPopUp and not by
    // PracticeSelect.
    parts.frame->ClosedButton = kit::CloseCross(parts);
    auto* select = parts.root->AddComponent<PracticeSelect>();
    // Listeners get a Ref rather than a bare pointer, so a tap that comes after the component is
    // gone does not call into it.
    engine::Ref<PracticeSelect> self(select);

    select->message = Note(border, {0, 540}, {860, 110});
    engine::GameObject* grid = Holder(border, "Levels");
    select->grid = grid;
    // Four by four, each a finger's width: 190 x 130 reference units.
    for (int i = 0; i < PracticeSelect::kPerPage; ++i) {
        // The remainder picks the column and the quotient the row: i = 5 is column 1, row 1, at
        // (-110, 230). A fifth row would land at y = -250, on top of the page buttons, so a larger
        // kPerPage needs a new layout.
        const glm::vec2 at{-330 + 220.0f * static_cast<float>(i % 4),
                           390 - 160.0f * static_cast<float>(i / 4)};
        engine::Button* slot =
            RawButton(*grid, "Level" + std::to_string(i + 1), "", at, {190, 130}, popup::Neutral);
        // Pick gets the slot's place on the page, counted from 0, while the object's name counts
        // from 1. slots is filled in the same order, so slots[i] is the button that sends i.
        OnTap(slot, self, &PracticeSelect::Pick, i);
        select->slots.push_back(slot);
    }
    // Both page buttons share Turn and differ only in the step, -1 or 1.
    engine::Button* previous = RawButton(border, "Previous", "<", {-320, -250}, {200, 120}, popup::Ink);
    OnTap(previous, self, &PracticeSelect::Turn, -1);
    engine::Button* next = RawButton(border, "Next", ">", {320, -250}, {200, 120}, popup::Ink);
    OnTap(next, self, &PracticeSelect::Turn, 1);
    select->previous = previous;
    select->next = next;
    select->pageText = kit::Label(border, "Page", "", 50, popup::Ink, {300, 100});
    kit::Place(select->pageText.Get(), {0, -250});

    engine::Button* timer = RawButton(border, "Timer", "", {0, -410}, {640, 130}, popup::Coins);
    OnTap(timer, self, &PracticeSelect::ToggleTimer);
    // RawButton names its text child Label; this lookup depends on that name and does not check
    // the result.
    select->timerText = timer->GetTransform().Find("Label")->GetGameObject().GetComponent<engine::Text>();

    select->pileText = kit::Label(border, "Pile", "", 44, popup::Ink, {860, 80});
    kit::Place(select->pileText.Get(), {0, -530});
    // The two buttons differ in width but together fill -410 to 410: this one ends at 0 and the
    // other starts at 225 - 185 = 40.
    engine::Button* code =
        kit::PlainButton(border, "EnterCode", "Enter code", {-205, -650}, {410, 120}, popup::Confirm);
    OnTap(code, self, &PracticeSelect::EnterCode);
    engine::Button* any =
        kit::PlainButton(border, "AnyPile", "New pile", {225, -650}, {370, 120}, popup::Neutral);
    OnTap(any, self, &PracticeSelect::AnyPile);
    return parts.root;
}

engine::GameObject* BuildPileCodePopup(engine::Transform* parent) {
    constexpr glm::vec2 kBorder{980, 1300};
    kit::PopupParts parts =
        kit::PopupFrame(parent, "PILE_CODE", PopupWidget::PILE_CODE, kBorder, "Pile code");
    engine::GameObject& border = parts.border->GetGameObject();
    parts.frame->ClosedButton = kit::CloseCross(parts);
    auto* entry = parts.root->AddComponent<PileCodeEntry>();
    engine::Ref<PileCodeEntry> self(entry);

    engine::GameObject* slots = Holder(border, "Slots");
    for (int i = 0; i < PileCode::kLength; ++i) {
        // Boxes are 140 apart, starting at -350. Six of them end at 350 and so sit centred;
        // another code length needs another starting point.
        engine::Image* box = kit::Panel(*slots, "Slot" + std::to_string(i + 1), {0.5f, 0.5f},
                                        {-350 + 140.0f * static_cast<float>(i), 0}, {120, 140}, kSlot);
        box->RaycastTarget(false);
        // The labels are stored from left to right, so an index into slots is also a position in
        // the code.
        entry->slots.push_back(kit::Label(box->GetGameObject(), "Label", "", 80, popup::Ink, {120, 140}));
    }
    // The boxes were laid out around y = 0 of their holder; this lifts the whole row at once.
    engine::RectTransform::Of(*slots).AnchoredPosition({0, 400});

    // Six columns of keys, 130 x 120 each; the last row ends with a double-width delete.
    engine::GameObject* keys = Holder(border, "Keys");
    const auto& alphabet = PileCode::kAlphabet;
    // Gives the centre of a key. Columns 0 to 5 run from -362.5 to 362.5, which keeps the block
    // centred, and each row is 135 lower than the one before.
    auto cell = [](int column, int row) {
        return glm::vec2{-362.5f + 145.0f * static_cast<float>(column),
                         210 - 135.0f * static_cast<float>(row)};
    };
    for (size_t i = 0; i < alphabet.size(); ++i) {
        const char key = alphabet[i];
        engine::Button* button =
            RawButton(*keys, std::string("Key") + key, std::string(1, key),
                      cell(static_cast<int>(i % 6), static_cast<int>(i / 6)), {130, 120}, popup::Neutral);
        OnTap(button, self, &PileCodeEntry::Press, key);
    }
    const int last = static_cast<int>(alphabet.size());
    // The delete key takes what is left of the last row. With 22 characters, for example, last % 6
    // is 4, so it spans columns 4 and 5: centre x 290, width 145 + 130 = 275. If the alphabet
    // filled its rows exactly, it would take a whole new row, 855 wide.
    const glm::vec2 from = cell(last % 6, last / 6), to = cell(5, last / 6);
    engine::Button* erase = kit::PlainButton(*keys, "Delete", "Delete", (from + to) / 2.0f,
                                             {to.x - from.x + 130, 120}, popup::Cancel);
    OnTap(erase, self, &PileCodeEntry::Delete);

    entry->message = Note(border, {0, -360}, {860, 90});
    // The note uses the Cancel colour instead of the ink that Note gives it.
    if (engine::Text* note = entry->message.Get())
        note->Color(popup::Cancel);
    engine::Button* ok = kit::PlainButton(border, "OK", "OK", {0, -500}, {520, 140}, popup::Confirm);
    OnTap(ok, self, &PileCodeEntry::Confirm);
    return parts.root;
}

engine::GameObject* BuildPracticeEndPopup(engine::Transform* parent) {
    constexpr glm::vec2 kBorder{860, 820};
    kit::PopupParts parts =
        kit::PopupFrame(parent, "PRACTICE_END", PopupWidget::PRACTICE_END, kBorder, "Practice");
    engine::GameObject& border = parts.border->GetGameObject();
    kit::BodyText(border, "Message", "Practice complete", {0, 120}, {760, 140}, 64);
    // This popup has no content component: both buttons are handed straight to the frame, which
    // tells the two answers apart by the field each is stored in.
    parts.frame->CheckedButton =
        kit::PlainButton(border, "Again", "Play again", {0, -90}, {560, 140}, popup::Neutral);
    parts.frame->CanledButton =
        kit::PlainButton(border, "Home", "Home", {0, -260}, {560, 140}, popup::Confirm);
    return parts.root;
}

} // namespace game
