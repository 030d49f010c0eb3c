// Small owning wrappers over cJSON for reading requests and building payloads.
#pragma once
#include <cJSON.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gridlark::server {

class JsonIn {
public:
    explicit JsonIn(std::string_view text);
    ~JsonIn();
    JsonIn(const JsonIn&) = delete;
    JsonIn& operator=(const JsonIn&) = delete;

    bool ok() const { return root_ != nullptr && cJSON_IsObject(root_); }
    bool has(const char* key) const;
    std::string str(const char* key) const;            // "" when absent or not a string
    std::optional<int64_t> num(const char* key) const;  // integer part of a number member

private:
    cJSON* root_ = nullptr;
};

class JsonOut {
public:
    JsonOut();
    ~JsonOut();
    JsonOut(const JsonOut&) = delete;
    JsonOut& operator=(const JsonOut&) = delete;

    JsonOut& str(const char* key, std::string_view value);
    JsonOut& num(const char* key, int64_t value);
    JsonOut& boolean(const char* key, bool value);
    JsonOut& raw(const char* key, cJSON* item);  // takes ownership of item
    std::string print() const;
    cJSON* release();                            // hands the object over, e.g. into an array

private:
    cJSON* root_;
};

}  // namespace gridlark::server
