/*
 * Copies the payload, parses the copy and frees the tree on destruction.
 */
#include "roomclient/ParsedPayload.h"

#include <cjson/cJSON.h>

namespace GridlarkGame {

ParsedPayload::ParsedPayload(const unsigned char* payload, int size) {
    // Null or empty input leaves root_ null, like a failed parse.
    if (payload == nullptr || size <= 0) return;
    text_.assign(reinterpret_cast<const char*>(payload), static_cast<size_t>(size));
    root_ = cJSON_ParseWithLengthOpts(text_.c_str(), text_.size(), nullptr, false);
}

ParsedPayload::~ParsedPayload() { cJSON_Delete(root_); }

}  // namespace GridlarkGame
