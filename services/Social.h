// Social network plug-in: log in, the user's profile, log out. Events arrive on the main thread.
#pragma once

#include <string>
#include <vector>

namespace services {

struct SocialProfile {
    std::string userId;
    std::string firstName;
    std::string lastName;
    std::string email;
    std::string pictureUrl;
};

class SocialListener {
public:
    virtual ~SocialListener() = default;
    virtual void onLogin(bool /*loggedIn*/, const std::string& /*message*/) {}    // the login result
    virtual void onGetUserInfo(const SocialProfile& /*profile*/) {}           // the profile after a login
    virtual void onLogout() {}
};

class Social {
public:
    static Social* getInstance();  // the shell's implementation unless a test installs another
    static void setInstance(Social* social);  // tests: a fake (not owned)
    virtual ~Social() = default;
    virtual void init() = 0;
    virtual void setListener(SocialListener* listener) = 0;  // not owned; null detaches
    virtual void removeListener() = 0;
    virtual void login(const std::vector<std::string>& permissions) = 0;
    virtual void logout() = 0;
    virtual bool isLoggedIn() const = 0;
};

}  // namespace services
