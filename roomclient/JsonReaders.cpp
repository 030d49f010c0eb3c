/*
 * Reads typed values out of JSON payloads in two layers. The functions in namespace json work on a
 * parsed tree, and the getJSON functions parse the raw payload on each call and pass the root on.
 * Reading several fields is therefore cheaper through one ParsedPayload and the json layer. Plain
 * members are matched with exact case, but array names and the keys inside array elements ignore
 * ASCII case. Missing or mistyped values give a default instead of an error, and results are
 * copies that outlive the tree.
 */
#include "roomclient/JsonReaders.h"

#include <cjson/cJSON.h>

#include <cstdlib>
#include <cstring>

#include "engine/Log.h"
#include "roomclient/ParsedPayload.h"

namespace GridlarkGame {

namespace json {

namespace {

// Changes A to Z alone and ignores the locale, so bytes of non-ASCII characters must match
// exactly.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (lowerAscii(*a) != lowerAscii(*b)) return false;
    // True just when both strings ended together: "ab" against "abc" stops with 'c' left over and
    // gives false.
    return *a == *b;
}

// Returns the first match in document order, so an earlier duplicate wins. A null object gives
// null, which lets look-ups be chained without checks in between; children without a name, such as
// array elements, are skipped.
template <typename Match>
const cJSON* findMember(const cJSON* object, Match matches) {
    if (object == nullptr) return nullptr;
    for (const cJSON* c = object->child; c != nullptr; c = c->next)
        if (c->string != nullptr && matches(c->string)) return c;
    return nullptr;
}

}  // namespace

const cJSON* member(const cJSON* object, const char* name) {
    return findMember(object, [name](const char* key) { return std::strcmp(key, name) == 0; });
}

const cJSON* memberNoCase(const cJSON* object, const char* name) {
    return findMember(object, [name](const char* key) { return equalsNoCase(key, name); });
}

// Walks the child list, so the cost grows with index. Index 2 takes two steps, and an index past
// the end runs out of children and gives null.
const cJSON* element(const cJSON* array, int index) {
    if (array == nullptr || index < 0) return nullptr;
    const cJSON* c = array->child;
    for (; c != nullptr && index > 0; --index) c = c->next;
    return c;
}

// cJSON_IsString is false for null, so a missing item and a non-string both give "".
std::string stringValue(const cJSON* item) {
    return (cJSON_IsString(item) && item->valuestring != nullptr) ? item->valuestring : "";
}

// A missing item gives -1, true gives 1, and false, null, strings and containers give 0. A stored
// -1 can't be told from a missing member.
int intValue(const cJSON* item) {
    if (item == nullptr) return -1;
    if (cJSON_IsNumber(item)) return item->valueint;  // cJSON cuts toward zero and saturates
    return cJSON_IsTrue(item) ? 1 : 0;
}

// Missing gives -1.0 as in intValue, but true gives 0.0 here, not 1.
double doubleValue(const cJSON* item) {
    if (item == nullptr) return -1.0;
    return cJSON_IsNumber(item) ? item->valuedouble : 0.0;
}

// Accepts the JSON literal true alone; the number 1 reads as false.
bool boolValue(const cJSON* item) { return cJSON_IsTrue(item); }

// Works for any kind of value, and a string keeps its quotes, unlike stringValue. The text cJSON
// prints belongs to the caller, so it is copied and then released with cJSON_free.
std::string printedValue(const cJSON* item) {
    if (item == nullptr) return "";
    char* text = cJSON_PrintUnformatted(item);
    if (text == nullptr) return "";
    std::string out(text);
    cJSON_free(text);
    return out;
}

std::string getString(const cJSON* root, const char* name) { return stringValue(member(root, name)); }
int getInt(const cJSON* root, const char* name) { return intValue(member(root, name)); }
double getDouble(const cJSON* root, const char* name) { return doubleValue(member(root, name)); }
bool getBool(const cJSON* root, const char* name) { return boolValue(member(root, name)); }
std::string getObjectAsString(const cJSON* root, const char* name) { return printedValue(member(root, name)); }

// A missing array counts as 0, so a loop over the size simply doesn't run.
int getArraySize(const cJSON* root, const char* arrayName) {
    const cJSON* array = memberNoCase(root, arrayName);
    return array == nullptr ? 0 : cJSON_GetArraySize(array);
}

// Three chained look-ups: the array, its element, then the member. Each accepts null, so a wrong
// name or index ends as the value reader's missing default: "", -1 or -1.0.
static const cJSON* arrayElementMember(const cJSON* root, const char* arrayName, const char* key, int index) {
    return memberNoCase(element(memberNoCase(root, arrayName), index), key);
}

std::string getStringFromArray(const cJSON* root, const char* arrayName, const char* key, int index) {
    return stringValue(arrayElementMember(root, arrayName, key, index));
}

int getIntFromArray(const cJSON* root, const char* arrayName, const char* key, int index) {
    return intValue(arrayElementMember(root, arrayName, key, index));
}

double getDoubleFromArray(const cJSON* root, const char* arrayName, const char* key, int index) {
    return doubleValue(arrayElementMember(root, arrayName, key, index));
}

// Adds one entry per element, so positions match the JSON: [1,"x",true] gives 1, 0, 1. A missing
// array gives an empty vector, the same as an empty one.
std::vector<int> getIntArray(const cJSON* root, const char* arrayName) {
    std::vector<int> out;
    const cJSON* array = memberNoCase(root, arrayName);
    if (array == nullptr) return out;
    for (const cJSON* c = array->child; c != nullptr; c = c->next) out.push_back(intValue(c));
    return out;
}

// Rows keep their own lengths: [[1,2],[3]] gives rows of 2 and 1, so callers must check each row's
// size. A row that is a plain number has no children and becomes an empty row.
std::vector<std::vector<int>> getIntMatrix(const cJSON* root, const char* arrayName) {
    std::vector<std::vector<int>> out;
    const cJSON* array = memberNoCase(root, arrayName);
    if (array == nullptr) return out;
    for (const cJSON* rowItem = array->child; rowItem != nullptr; rowItem = rowItem->next) {
        std::vector<int> row;
        for (const cJSON* c = rowItem->child; c != nullptr; c = c->next) row.push_back(intValue(c));
        out.push_back(std::move(row));
    }
    return out;
}

// Same shape rules as getIntMatrix, but a cell is true just for the literal true: [[true,1]] gives
// true, false.
std::vector<std::vector<bool>> getBoolMatrix(const cJSON* root, const char* arrayName) {
    std::vector<std::vector<bool>> out;
    const cJSON* array = memberNoCase(root, arrayName);
    if (array == nullptr) return out;
    for (const cJSON* rowItem = array->child; rowItem != nullptr; rowItem = rowItem->next) {
        std::vector<bool> row;
        for (const cJSON* c = rowItem->child; c != nullptr; c = c->next) row.push_back(cJSON_IsTrue(c));
        out.push_back(std::move(row));
    }
    return out;
}

// Non-string elements become "" rather than being skipped, which keeps the indexes aligned with
// the JSON.
std::vector<std::string> getStringArray(const cJSON* root, const char* arrayName) {
    std::vector<std::string> out;
    const cJSON* array = memberNoCase(root, arrayName);
    if (array == nullptr) return out;
    for (const cJSON* c = array->child; c != nullptr; c = c->next) out.push_back(stringValue(c));
    return out;
}

}  // namespace json

std::string getJSONString(const char* name, const unsigned char* payload, int size) {
    // The temporary ParsedPayload lives until the end of the full expression, so the tree is still
    // there while the value is copied out. Never keep a pointer from root() beyond such a
    // statement.
    return json::getString(ParsedPayload(payload, size).root(), name);
}

int getJSONInt(const char* name, const unsigned char* payload, int size) {
    return json::getInt(ParsedPayload(payload, size).root(), name);
}

double getJSONDouble(const char* name, const unsigned char* payload, int size) {
    return json::getDouble(ParsedPayload(payload, size).root(), name);
}

bool getJSONBool(const char* name, const unsigned char* payload, int size) {
    return json::getBool(ParsedPayload(payload, size).root(), name);
}

std::string getJSONObjectAsString(const char* name, const unsigned char* payload, int size) {
    return json::getObjectAsString(ParsedPayload(payload, size).root(), name);
}

int getJSONArraySize(const char* arrayName, const unsigned char* payload, int size) {
    return json::getArraySize(ParsedPayload(payload, size).root(), arrayName);
}

std::string getJSONStringFromArray(const char* arrayName, const char* key, const unsigned char* payload, int size,
                                   int index) {
    // Reading a whole array this way parses the payload again for every index and key.
    return json::getStringFromArray(ParsedPayload(payload, size).root(), arrayName, key, index);
}

int getJSONIntFromArray(const char* arrayName, const char* key, const unsigned char* payload, int size, int index) {
    return json::getIntFromArray(ParsedPayload(payload, size).root(), arrayName, key, index);
}

double getJSONDoubleFromArray(const char* arrayName, const char* key, const unsigned char* payload, int size,
                              int index) {
    return json::getDoubleFromArray(ParsedPayload(payload, size).root(), arrayName, key, index);
}

std::vector<int> getJSONObjectArray(const char* arrayName, const unsigned char* payload, int size) {
    // Named rather than temporary because the text, the root check and the read below share this
    // one parse.
    ParsedPayload parsed(payload, size);
    engine::log("getJSONObjectArray json %s , arrayname :%s", parsed.text(), arrayName);
    // This line is missing from the log when no tree was produced; the read below then returns an
    // empty vector.
    if (parsed.root() != nullptr) engine::log("getJSONObjectArray json, arrayname :%s", arrayName);
    std::vector<int> out = json::getIntArray(parsed.root(), arrayName);
    engine::log("after json, arrayname :%s", arrayName);
    return out;
}

std::vector<std::vector<int>> getJSONObjectDoubleDimensionArray(const char* arrayName, const unsigned char* payload,
                                                                int size) {
    return json::getIntMatrix(ParsedPayload(payload, size).root(), arrayName);
}

std::vector<std::vector<bool>> getJSONObjectDoubleDimensionBoolArray(const char* arrayName,
                                                                     const unsigned char* payload, int size) {
    return json::getBoolMatrix(ParsedPayload(payload, size).root(), arrayName);
}

std::vector<std::string> getJSONObjectStringArray(const char* arrayName, const unsigned char* payload, int size) {
    return json::getStringArray(ParsedPayload(payload, size).root(), arrayName);
}

}  // namespace GridlarkGame
