#include "engine/TestEventJson.h"

#include <cjson/cJSON.h>

namespace engine {

std::string testEventJson(const TestEvent& event) {
    cJSON* root = cJSON_CreateObject();
    cJSON_AddStringToObject(root, "event", event.name.c_str());
    cJSON* fields = cJSON_AddObjectToObject(root, "fields");
    for (const TestEventField& f : event.fields) {
        if (f.isNumber) cJSON_AddNumberToObject(fields, f.key.c_str(), f.number);
        else cJSON_AddStringToObject(fields, f.key.c_str(), f.text.c_str());
    }
    char* text = cJSON_PrintUnformatted(root);
    std::string line = text ? text : "";
    cJSON_free(text);
    cJSON_Delete(root);
    return line;
}

}  // namespace engine
