#include "server/field_limits.h"

namespace gridlark::server::fieldlimit {

const char* oversizeMember(const Player& p) {
    struct Member {
        const std::string& text;
        size_t limit;
        const char* name;
    };
    for (const Member& m : {Member{p.name, kName, "playername"}, Member{p.imageUrl, kPictureUrl, "playerimageurl"},
                            Member{p.facebookId, kSocialId, "playerfacebookid"},
                            Member{p.lineColor, kLineColour, "playerlinecolor"}})
        if (m.text.size() > m.limit) return m.name;
    return nullptr;
}

}  // namespace gridlark::server::fieldlimit
