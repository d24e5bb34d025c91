/*
 * Turns a checkpoint into JSON text and back. Writing goes through the to_json overloads, which
 * the JSON library finds by argument type and which nest from checkpoint to object to point.
 * Reading goes key by key through the JsonReader, which collects faults while absent values fall
 * back to defaults, so FromText returns a usable value in each case and the caller has to look at
 * the reader to learn of trouble.
 */
#include "game/data/CheckPoint.h"

namespace game {

namespace {

Point ReadPoint(const Json& object, std::string_view key, JsonReader& reader, const std::string& field) {
    Point point;
    // The path of the point within the document, handed on so that a fault can name the exact
    // entry.
    const std::string at = JsonReader::Field(field, key);
    const Json* value = reader.Member(object, key, at, false);
    if (value == nullptr || !reader.ExpectObject(*value, at)) {
        return point;
    }
    point.x = reader.Float(*value, "x", JsonReader::Field(at, "x"), false).value_or(0.0f);
    point.y = reader.Float(*value, "y", JsonReader::Field(at, "y"), false).value_or(0.0f);
    point.z = reader.Float(*value, "z", JsonReader::Field(at, "z"), false).value_or(0.0f);
    return point;
}

} // namespace

std::string CheckPoint::ToText() const {
    return Json(*this).dump(2);
}

CheckPoint CheckPoint::FromText(std::string_view text, JsonReader& reader) {
    CheckPoint checkPoint;
    const std::optional<Json> json = reader.Parse(text);
    // Text that doesn't parse, or whose top level is not an object, gives the default checkpoint
    // with a null level.
    if (!json || !reader.ExpectObject(*json, "")) {
        return checkPoint;
    }
    checkPoint.duration = reader.Float(*json, "duration", "duration", false).value_or(0.0f);
    if (const Json* level = reader.Member(*json, "level", "level", false)) {
        checkPoint.level = Level::Read(*level, reader, "level", false);
    }
    checkPoint.starReward = reader.Int(*json, "starReward", "starReward", false).value_or(0);
    if (const Json* status = reader.Member(*json, "status", "status", false);
        status && reader.ExpectArray(*status, "status")) {
        for (std::size_t i = 0; i < status->size(); ++i) {
            const Json& entry = (*status)[i];
            const std::string field = JsonReader::Index("status", i);
            // A bad entry is dropped and the rest are still read, so status can be shorter than
            // the stored array; i keeps counting the stored entries, which keeps the field paths
            // right.
            if (!reader.ExpectObject(entry, field)) {
                continue;
            }
            ObjectStatus object;
            object.name = reader.String(entry, "name", JsonReader::Field(field, "name"), false).value_or("");
            object.position = ReadPoint(entry, "position", reader, field);
            object.rotation = ReadPoint(entry, "rotation", reader, field);
            checkPoint.status.push_back(std::move(object));
        }
    }
    return checkPoint;
}

void to_json(Json& json, const Point& point) {
    json = Json::object();
    json["x"] = FloatJson(point.x);
    json["y"] = FloatJson(point.y);
    json["z"] = FloatJson(point.z);
}

void to_json(Json& json, const ObjectStatus& status) {
    json = Json::object();
    json["name"] = status.name;
    json["position"] = status.position;
    json["rotation"] = status.rotation;
}

void to_json(Json& json, const CheckPoint& checkPoint) {
    json = Json::object();
    json["duration"] = FloatJson(checkPoint.duration);
    // The level is written by value through its pointer; a null pointer becomes a JSON null, so
    // the key is present either way.
    json["level"] = checkPoint.level ? Json(*checkPoint.level) : Json(nullptr);
    json["starReward"] = checkPoint.starReward;
    // Starts as an array so that a board without objects is written as [] and not as null, which
    // the array check in FromText is there to tell apart.
    Json status = Json::array();
    for (const ObjectStatus& object : checkPoint.status) {
        status.push_back(object);
    }
    json["status"] = std::move(status);
}

} // namespace game
