// Options of the desktop services, set by the desktop shell (command line) or by tests.
#pragma once

#include <optional>
#include <string>

#include "services/Social.h"

namespace services {

struct DesktopConfig {
    // A profile to log in with at once, for scripted runs; without one the sign-in dialog asks.
    std::optional<SocialProfile> socialProfile;
    double rewardAmount = 300;       // chips a rewarded video grants
    bool failAdvertLoading = false;  // every advert fails to load (to see the error path)
    float advertLoadSeconds = 1.0f;  // time an advert takes to load after it is cached
    float interstitialSeconds = 5.0f;  // an interstitial closes itself after this long
    int rewardedSeconds = 5;         // length of the rewarded video's countdown
    std::string dataFolder;          // where the services keep their files; empty: FileUtils' writable path

    static DesktopConfig& get();
    std::string folder() const;  // dataFolder, or the engine's writable path; ends with '/'
};

// Reads "key=value" lines: social.profile=id|first|last|email|picture, adverts.reward=N,
// adverts.fail=1. Unknown keys are logged and ignored. Returns false when the file is unreadable.
bool loadDesktopConfigFile(const std::string& path, DesktopConfig& config);

// Parses "id|first|last|email|picture" (missing fields are empty); nothing when the id is empty.
std::optional<SocialProfile> parseProfile(const std::string& text);

}  // namespace services
