// Native share plug-in: shares a text, an image file and a link.
#pragma once

#include <string>

namespace services {

struct ShareInfo {
    std::string text;
    std::string image;  // path of the image file
    std::string link;
    std::string title;
    bool showDialog = true;
};

// Share states as the plug-in numbers them: 0 none, 1 unknown, 2 begin, 3 success, 4 fail,
// 5 cancelled, 6 show panel, 7 panel selected, 8 panel cancelled.
class ShareListener {
public:
    virtual ~ShareListener() = default;
    virtual void onShareState(int /*state*/, const std::string& /*error*/) {}
};

class Share {
public:
    static Share* getInstance();
    static void setInstance(Share* share);
    virtual ~Share() = default;
    virtual void init() = 0;
    virtual void setListener(ShareListener* listener) = 0;
    virtual void share(const ShareInfo& info) = 0;
};

}  // namespace services
