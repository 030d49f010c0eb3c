// Asks the look-up service where to connect, as the game does before it connects.
#pragma once
#include <string>

namespace gridlark::loadgen {

// GET url?api=KEY[&geo=GEO]; the "address" of the answer, or "" on any failure.
std::string lookUpInstance(const std::string& url, const std::string& apiKey, const std::string& geo);

}  // namespace gridlark::loadgen
