// Builds a request's JSON object: members print in the order they were added, unformatted.
#pragma once

#include <string>

#include "roomclient/Records.h"

struct cJSON;

namespace GridlarkGame {

class JsonObject {
public:
    JsonObject();
    ~JsonObject();
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;

    JsonObject& add(const char* name, const std::string& value);
    JsonObject& add(const char* name, const char* value);
    JsonObject& add(const char* name, int value);
    JsonObject& addBool(const char* name, bool value);
    JsonObject& addObject(const char* name, const PropertyMap& map);  // one string member per entry

    std::string print() const;

private:
    cJSON* object_;
};

// A property map as unformatted object text, keys ascending.
std::string printPropertyMap(const PropertyMap& map);

}  // namespace GridlarkGame
