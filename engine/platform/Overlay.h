#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace engine {

class Button;
class Canvas;
class GameObject;
class Image;
class Text;

// Building blocks of the platform's own screens (store sheet, alerts): they sit on canvases of
// their own above every popup of the game and survive scene changes.
namespace overlay {

// Sorting orders: the advert screen is at 30000; a store sheet or alert goes above it.
constexpr int kSheetSortingOrder = 30010;
constexpr int kAlertSortingOrder = 30020;

Canvas* PersistentCanvas(const std::string& name, int sortingOrder);
Image* Box(GameObject& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
           glm::vec2 position, glm::vec2 sizeDelta, const glm::vec4& color);
Text* Caption(GameObject& parent, const std::string& name, const std::string& value, int fontSize,
              glm::vec2 position, glm::vec2 size, const glm::vec4& color);
// A rounded button with a centred label, anchored at the parent's centre.
Button* LabelledButton(GameObject& parent, const std::string& name, const std::string& label,
                       glm::vec2 position, glm::vec2 size, const glm::vec4& face, const glm::vec4& ink);

} // namespace overlay

} // namespace engine
