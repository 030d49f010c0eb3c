/*
 * Reads members out of a parsed cJSON tree and builds new objects member by member. JsonIn treats
 * text that did not parse to an object as if each member were absent. JsonOut owns its tree: print
 * copies it to text, release gives it away.
 */
#include "server/json_util.h"

#include <cmath>
#include <cstdlib>

namespace gridlark::server {

JsonIn::JsonIn(std::string_view text) : root_(cJSON_ParseWithLength(text.data(), text.size())) {}
JsonIn::~JsonIn() { cJSON_Delete(root_); }

bool JsonIn::has(const char* key) const {
    return ok() && cJSON_GetObjectItemCaseSensitive(root_, key) != nullptr;
}

std::string JsonIn::str(const char* key) const {
    if (!ok()) return {};
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(root_, key);
    return cJSON_IsString(item) && item->valuestring ? std::string(item->valuestring) : std::string();
}

std::optional<int64_t> JsonIn::num(const char* key) const {
    if (!ok()) return std::nullopt;
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(root_, key);
    if (!cJSON_IsNumber(item) || !std::isfinite(item->valuedouble)) return std::nullopt;
    double v = std::trunc(item->valuedouble);
    // Up to 2^53, about 9.007e15, a double holds each integer exactly, and the bound keeps the
    // cast in range: -3.9 gives -3, 1e16 gives none.
    if (v > 9.0e15 || v < -9.0e15) return std::nullopt;
    return static_cast<int64_t>(v);
}

JsonOut::JsonOut() : root_(cJSON_CreateObject()) {}
JsonOut::~JsonOut() { cJSON_Delete(root_); }

JsonOut& JsonOut::str(const char* key, std::string_view value) {
    // A string_view need not end in the zero byte cJSON looks for, hence the copy; a zero byte
    // inside value cuts the text there.
    cJSON_AddItemToObject(root_, key, cJSON_CreateString(std::string(value).c_str()));
    return *this;
}

JsonOut& JsonOut::num(const char* key, int64_t value) {
    cJSON_AddItemToObject(root_, key, cJSON_CreateNumber(static_cast<double>(value)));
    return *this;
}

JsonOut& JsonOut::boolean(const char* key, bool value) {
    cJSON_AddItemToObject(root_, key, cJSON_CreateBool(value));
    return *this;
}

JsonOut& JsonOut::raw(const char* key, cJSON* item) {
    cJSON_AddItemToObject(root_, key, item);
    return *this;
}

std::string JsonOut::print() const {
    char* text = cJSON_PrintUnformatted(root_);
    std::string out = text ? text : "{}";
    std::free(text);
    return out;
}

cJSON* JsonOut::release() {
    cJSON* r = root_;
    // A fresh object replaces the one given away, so the destructor does not free what the caller
    // now owns.
    root_ = cJSON_CreateObject();
    return r;
}

}  // namespace gridlark::server
