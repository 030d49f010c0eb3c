#include "roomclient/UrlEncode.h"

#include "protocol/UrlCoding.h"

std::string char2hex(char c) { return gridlark::protocol::hexByte(static_cast<unsigned char>(c)); }

std::string urlencode(const std::string& text) { return gridlark::protocol::urlEncode(text); }
