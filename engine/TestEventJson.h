// A test event as one line of JSON, {"event":"fee-paid","fields":{"amount":1000}}, as the
// desktop's events file and the browser's page hand them to tools.
#pragma once

#include <string>

#include "engine/TestEvents.h"

namespace engine {

std::string testEventJson(const TestEvent& event);  // without a line end

}  // namespace engine
