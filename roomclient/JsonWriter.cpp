/*
 * Builds JSON objects as cJSON trees and prints them as compact text. JsonObject owns one tree
 * from constructor to destructor, and its add methods return the object so calls can be chained.
 * Property maps go through one shared helper, either nested in a JsonObject or printed alone.
 */
#include "roomclient/JsonWriter.h"

#include <cjson/cJSON.h>

namespace GridlarkGame {

namespace {

// The caller owns the returned tree: addObject hands it to object_, while printPropertyMap deletes
// it itself.
cJSON* objectOf(const PropertyMap& map) {
    cJSON* object = cJSON_CreateObject();
    for (const auto& [key, value] : map) cJSON_AddItemToObject(object, key.c_str(), cJSON_CreateString(value.c_str()));
    return object;
}

std::string printed(const cJSON* item) {
    char* text = cJSON_PrintUnformatted(item);
    if (text == nullptr) return "{}";
    std::string out(text);
    // cJSON allocated the text, so its own free function must release it, after the copy is made.
    cJSON_free(text);
    return out;
}

}  // namespace

JsonObject::JsonObject() : object_(cJSON_CreateObject()) {}

JsonObject::~JsonObject() { cJSON_Delete(object_); }

JsonObject& JsonObject::add(const char* name, const std::string& value) { return add(name, value.c_str()); }

JsonObject& JsonObject::add(const char* name, const char* value) {
    cJSON_AddItemToObject(object_, name, cJSON_CreateString(value));
    return *this;
}

JsonObject& JsonObject::add(const char* name, int value) {
    cJSON_AddItemToObject(object_, name, cJSON_CreateNumber(value));
    return *this;
}

JsonObject& JsonObject::addBool(const char* name, bool value) {
    cJSON_AddItemToObject(object_, name, cJSON_CreateBool(value));
    return *this;
}

JsonObject& JsonObject::addObject(const char* name, const PropertyMap& map) {
    cJSON_AddItemToObject(object_, name, objectOf(map));
    return *this;
}

std::string JsonObject::print() const { return printed(object_); }

std::string printPropertyMap(const PropertyMap& map) {
    cJSON* object = objectOf(map);
    std::string out = printed(object);
    cJSON_Delete(object);
    return out;
}

}  // namespace GridlarkGame
