#pragma once

#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace game {

// Typing a pile code with a finger: a key per character of the code alphabet, six slots, delete
// and OK. A complete code becomes the practice's pile; an incomplete one is refused with a message.
class PileCodeEntry final : public engine::Component {
  public:
    // Set in the template.
    std::vector<engine::Ref<engine::Text>> slots;
    engine::Ref<engine::Text> message;

    const std::string& Typed() const { return m_typed; }
    void Press(char key);
    void Delete();
    // Takes the code and closes; false (with the reason shown) when it is not a code.
    bool Confirm();

    void OnEnable() override;

  private:
    void Show();
    void Say(const std::string& text);

    std::string m_typed;
};

} // namespace game
