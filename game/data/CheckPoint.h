#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/data/JsonReader.h"
#include "game/data/Level.h"

namespace game {

struct Point {
    float x = 0;
    float y = 0;
    float z = 0;
};

// One item object on the board.
struct ObjectStatus {
    // The object's name without "(Clone)": its template's name.
    std::string name;
    Point position;
    // Euler angles in degrees.
    Point rotation;
};

// A snapshot of a level in progress, stored as JSON in the settings store.
struct CheckPoint {
    // Seconds left on the timer.
    float duration = 0;
    // The formatted level; null in an empty checkpoint.
    std::shared_ptr<Level> level;
    // Always written as 0.
    int starReward = 0;
    std::vector<ObjectStatus> status;

    // Indented JSON, as stored.
    std::string ToText() const;
    // Reads stored text; "{}" gives an empty checkpoint. Faults go to the reader.
    static CheckPoint FromText(std::string_view text, JsonReader& reader);
};

void to_json(Json& json, const Point& point);
void to_json(Json& json, const ObjectStatus& status);
void to_json(Json& json, const CheckPoint& checkPoint);

} // namespace game
