// Every settings key the game stores, named once with its kind and the value a read gives while
// the key is missing. Code names a key through these constants, never through a literal, so a
// typo fails to compile instead of quietly making a new key; StorageWrapper's typed get/set take
// them and so cannot read a key as another kind.
#pragma once

#include <array>
#include <string_view>

namespace SettingsKeys {

enum class Kind { Integer, Bool, String };

template <Kind K, typename T>
struct Key {
    const char* name;
    T fallback;  // what a read gives while the key is missing
};

using IntKey = Key<Kind::Integer, int>;
using BoolKey = Key<Kind::Bool, bool>;
using TextKey = Key<Kind::String, const char*>;

// X(name, kind, fallback): the identifier is the stored name, so the two never drift apart.
#define GRIDLARK_SETTINGS_KEYS(X)                                                              \
    /* profile and wallet */                                                                   \
    X(availablechips, Integer, 0)                                                              \
    X(playedgame, Integer, 0)                                                                  \
    X(playergamewin, Integer, 0)                                                               \
    X(playername, String, "")                                                                  \
    X(playerimage, String, "")                                                                 \
    X(playerfacebookid, String, "")                                                            \
    X(isFacebookLogin, Bool, false)                                                            \
    X(accountid, String, "")                                                                   \
    /* statistics: games and wins per table and computer level, best margin, winning streak */ \
    X(statgameseasy, Integer, 0)                                                               \
    X(statwinseasy, Integer, 0)                                                                \
    X(statgamesexpert, Integer, 0)                                                             \
    X(statwinsexpert, Integer, 0)                                                              \
    X(statgames1000, Integer, 0)                                                               \
    X(statwins1000, Integer, 0)                                                                \
    X(statgames2000, Integer, 0)                                                               \
    X(statwins2000, Integer, 0)                                                                \
    X(statgames10000, Integer, 0)                                                              \
    X(statwins10000, Integer, 0)                                                               \
    X(statbestmargin, Integer, 0)                                                              \
    X(statstreak, Integer, 0)                                                                  \
    X(chipsfromserver, Bool, false) /* the wallet was lost: the next login takes the server's */ \
    /* settings and bookkeeping */                                                             \
    X(sound, Bool, false)                                                                      \
    X(vibration, Bool, false)                                                                  \
    X(notification, Bool, false)                                                               \
    X(bonustime, Integer, 0)                                                                   \
    X(bonusyear, Integer, 0)                                                                   \
    X(chipcount, Integer, 0)                                                                   \
    X(appInstalled, Bool, false)                                                               \
    X(versionNumber, String, "")                                                               \
    X(deviceToken, String, "")                                                                 \
    X(setlocalnotification, Bool, false)                                                       \
    X(computerlevel, String, "easy") /* the computer table's level: "easy" or "expert" */      \
    X(firstmover, String, "computer") /* at the computer table: "computer", "player", "alternate" */ \
    X(lastfirstseat, Integer, 1) /* the seat that opened the last match when they alternate */    \
    /* hand-over values between scenes and to the background hook */                           \
    X(Rows, Integer, 0)                                                                        \
    X(Cols, Integer, 0)                                                                        \
    X(HasVirtualPlayer, Bool, false)                                                           \
    X(goldenroom, Integer, 0)                                                                  \
    X(maximamPlayer, Integer, 0)                                                               \
    X(friendtable, String, "") /* "create" or "join": a friend's table instead of matchmaking */ \
    X(friendcode, String, "") /* the code typed to join a friend's table */                     \
    X(roomid, String, "")                                                                      \
    X(virtualplayerId, String, "")                                                             \
    X(addvirtualplayer, Bool, false)                                                           \
    X(singout, Bool, false)                                                                    \
    X(tag, Integer, 0)                                                                         \
    X(msg, String, "")                                                                         \
    /* desktop: the room server's address (a missing port means the standard one), the */      \
    /* reachability probe's address (empty: the built-in one), the connection type */          \
    X(serverhost, String, "")                                                                  \
    X(serverport, Integer, 0)                                                                  \
    /* desktop: the room server link is TLS; the authorities its certificate must chain to */ \
    X(servertls, Bool, false)                                                                  \
    X(servercafile, String, "")                                                                \
    /* desktop: the look-up service asked for the room server's host (empty: no look-up) */    \
    X(lookupurl, String, "")                                                                   \
    X(internetprobeurl, String, "")                                                            \
    X(connectionfast, Bool, true)

namespace detail {
template <Kind K> struct ValueOf;
template <> struct ValueOf<Kind::Integer> { using type = IntKey; };
template <> struct ValueOf<Kind::Bool> { using type = BoolKey; };
template <> struct ValueOf<Kind::String> { using type = TextKey; };
}  // namespace detail

#define GRIDLARK_SETTINGS_KEY_CONSTANT(key, kind, fallback) \
    inline constexpr detail::ValueOf<Kind::kind>::type key{#key, fallback};
GRIDLARK_SETTINGS_KEYS(GRIDLARK_SETTINGS_KEY_CONSTANT)
#undef GRIDLARK_SETTINGS_KEY_CONSTANT

// The whole table, for code that walks every key (the settings printer, tests).
struct KeyInfo {
    std::string_view name;
    Kind kind;
};

#define GRIDLARK_SETTINGS_KEY_INFO(key, kind, fallback) KeyInfo{#key, Kind::kind},
inline constexpr std::array all{GRIDLARK_SETTINGS_KEYS(GRIDLARK_SETTINGS_KEY_INFO)};
#undef GRIDLARK_SETTINGS_KEY_INFO

// The entry for a stored name, or nullptr when the table does not know it.
constexpr const KeyInfo* find(std::string_view name) {
    for (const KeyInfo& k : all)
        if (k.name == name) return &k;
    return nullptr;
}

// The kind's name as the engine's store writes it ("int", "bool", "string").
constexpr const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::Integer: return "int";
    case Kind::Bool: return "bool";
    case Kind::String: return "string";
    }
    return "?";
}

}  // namespace SettingsKeys
