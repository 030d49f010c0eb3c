// Readers of received JSON payloads. Each payload reader parses the payload bytes once, picks one
// member, one array element or one array, and frees the tree. The tree readers below do the same
// picking on a tree parsed once, for handlers that read many members of one message; both give
// the same values and defaults.
//
// Single members match their key exactly (case-sensitive); array readers match the array name
// and element keys without regard to ASCII letter case. The first match wins.
#pragma once

#include <string>
#include <vector>

struct cJSON;

namespace GridlarkGame {

// --- payload readers ---
std::string getJSONString(const char* name, const unsigned char* payload, int size);  // "" when absent or not a string
int getJSONInt(const char* name, const unsigned char* payload, int size);             // -1 when absent; true is 1
double getJSONDouble(const char* name, const unsigned char* payload, int size);       // -1.0 when absent
bool getJSONBool(const char* name, const unsigned char* payload, int size);           // only the literal true
std::string getJSONObjectAsString(const char* name, const unsigned char* payload, int size);  // unformatted JSON text
int getJSONArraySize(const char* arrayName, const unsigned char* payload, int size);  // 0 when absent
std::string getJSONStringFromArray(const char* arrayName, const char* key, const unsigned char* payload, int size,
                                   int index);
int getJSONIntFromArray(const char* arrayName, const char* key, const unsigned char* payload, int size, int index);
double getJSONDoubleFromArray(const char* arrayName, const char* key, const unsigned char* payload, int size,
                              int index);
std::vector<int> getJSONObjectArray(const char* arrayName, const unsigned char* payload, int size);
std::vector<std::vector<int>> getJSONObjectDoubleDimensionArray(const char* arrayName, const unsigned char* payload,
                                                                int size);
std::vector<std::vector<bool>> getJSONObjectDoubleDimensionBoolArray(const char* arrayName,
                                                                     const unsigned char* payload, int size);
std::vector<std::string> getJSONObjectStringArray(const char* arrayName, const unsigned char* payload, int size);

// --- tree readers (root may be null: every reader then gives its absent value) ---
namespace json {
const cJSON* member(const cJSON* object, const char* name);        // exact key
const cJSON* memberNoCase(const cJSON* object, const char* name);  // ASCII case-insensitive key
const cJSON* element(const cJSON* array, int index);
std::string stringValue(const cJSON* item);
int intValue(const cJSON* item);
double doubleValue(const cJSON* item);
bool boolValue(const cJSON* item);
std::string printedValue(const cJSON* item);

std::string getString(const cJSON* root, const char* name);
int getInt(const cJSON* root, const char* name);
double getDouble(const cJSON* root, const char* name);
bool getBool(const cJSON* root, const char* name);
std::string getObjectAsString(const cJSON* root, const char* name);
int getArraySize(const cJSON* root, const char* arrayName);
std::string getStringFromArray(const cJSON* root, const char* arrayName, const char* key, int index);
int getIntFromArray(const cJSON* root, const char* arrayName, const char* key, int index);
double getDoubleFromArray(const cJSON* root, const char* arrayName, const char* key, int index);
std::vector<int> getIntArray(const cJSON* root, const char* arrayName);
std::vector<std::vector<int>> getIntMatrix(const cJSON* root, const char* arrayName);
std::vector<std::vector<bool>> getBoolMatrix(const cJSON* root, const char* arrayName);
std::vector<std::string> getStringArray(const cJSON* root, const char* arrayName);
}  // namespace json

}  // namespace GridlarkGame
