// Social login on a desktop: a profile given in the configuration logs in at once; otherwise a
// small sign-in dialog offers to continue as the computer's user or to cancel. The login is
// remembered in the data folder across runs.
#include <cstdlib>
#include <fstream>
#include <functional>

#include "engine/Log.h"
#include "services/desktop/DesktopConfig.h"
#include "services/desktop/DesktopServices.h"
#include "services/desktop/Overlay.h"

namespace services {
namespace {
constexpr float kAnswerDelay = 0.3f;  // a real service answers after a round trip, never inline

SocialProfile profileOfThisComputer() {
    const char* user = std::getenv("USER");
    // An unset or empty USER falls back to "Player", so name[0] below always exists.
    std::string name = user && *user ? user : "Player";
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    std::hash<std::string> h;
    // The remainder is below 900000000000, so the id always has twelve digits: a hash of
    // 900000000005 leaves 5 and gives 100000000005. The hash is taken after capitalising, so "ann"
    // and "Ann" get the same id.
    return SocialProfile{std::to_string(100000000000ULL + h(name) % 900000000000ULL), name, "", "", ""};
}
}  // namespace

void DesktopSocial::init() {}

std::string DesktopSocial::stateFile() const { return DesktopConfig::get().folder() + "social-login.txt"; }

// Reads the file once and then answers from loggedIn_. A missing or empty file, or any other first
// line, counts as logged out; the user id that completeLogin() writes on the second line is not
// looked at.
bool DesktopSocial::isLoggedIn() const {
    if (loggedIn_ < 0) {
        std::ifstream in(stateFile());
        std::string line;
        loggedIn_ = (in && std::getline(in, line) && line == "logged-in") ? 1 : 0;
    }
    return loggedIn_ == 1;
}

void DesktopSocial::login(const std::vector<std::string>& /*permissions*/) {
    if (dialog_) return;  // the dialog is already up
    // A configured profile skips the dialog but still answers through deliverLater(), so callers
    // see the same order of events either way.
    if (auto p = DesktopConfig::get().socialProfile) {
        SocialProfile profile = *p;
        deliverLater(this, "social-login", kAnswerDelay, [this, profile] { completeLogin(profile); });
        return;
    }
    SocialProfile guess = profileOfThisComputer();
    auto* panel = makePanel("Sign in", {"Gridlark would like your public profile and e-mail.",
                                        "Continue as " + guess.firstName + "?"},
                            {{"Continue", [this, guess] {
                                  OverlayHost::get().hide(dialog_);
                                  dialog_ = nullptr;
                                  deliverLater(this, "social-login", kAnswerDelay, [this, guess] { completeLogin(guess); });
                              }},
                             {"Cancel", [this] { cancelLogin(); }}},
                            nullptr);
    panel->setName("social:signin");
    dialog_ = panel;
    // The back key counts as Cancel. A tap outside the buttons does nothing, since the panel was
    // built without an onTapAnywhere handler.
    OverlayHost::get().show(panel, 20000, [this] { cancelLogin(); });
}

// Reached from the Cancel button and from the back key. The saved login state is left as it was;
// only the listener is told.
void DesktopSocial::cancelLogin() {
    if (dialog_) OverlayHost::get().hide(dialog_);
    dialog_ = nullptr;
    engine::log("social: login cancelled");
    deliverLater(this, "social-login", kAnswerDelay, [this] {
        if (listener_) listener_->onLogin(false, "login cancelled");
    });
}

void DesktopSocial::completeLogin(const SocialProfile& p) {
    std::ofstream out(stateFile(), std::ios::trunc);
    out << "logged-in\n" << p.userId << '\n';
    // Set before the callbacks, so a listener that calls isLoggedIn() from onLogin() already gets
    // true.
    loggedIn_ = 1;
    engine::log("social: logged in as %s", p.firstName.c_str());
    if (listener_) listener_->onLogin(true, "login success");
    // Checked again because onLogin() may have removed the listener.
    if (listener_) listener_->onGetUserInfo(p);
}

void DesktopSocial::logout() {
    std::ofstream out(stateFile(), std::ios::trunc);
    out << "logged-out\n";
    loggedIn_ = 0;
    // Called before logout() returns, with the file and the flag already updated.
    if (listener_) listener_->onLogout();
}

// Cancels the pending answer first, so it cannot log in again after the reset. The file stays, and
// -1 makes the next isLoggedIn() read it afresh from the current data folder.
void DesktopSocial::reset() {
    cancelDelivery(this, "social-login");
    if (dialog_) OverlayHost::get().hide(dialog_);
    dialog_ = nullptr;
    listener_ = nullptr;
    loggedIn_ = -1;
}

}  // namespace services
