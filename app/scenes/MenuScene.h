// The menu: the player's header (avatar, name, chips), the four tables, the settings panel, the
// privacy and how-to-play panels, share and leaderboard, and the chips rewards that live here
// (the daily wheel, the rewarded video, the bonus for opening the app from its reminder).
//
// The menu is rebuilt from the settings store on every visit. It hands the chosen table to the
// match scene only through the settings "Rows", "Cols", "HasVirtualPlayer", "goldenroom" and
// "maximamPlayer". Members are grouped by concern; each group names the file that defines it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Layer.h"
#include "engine/ui/Switch.h"
#include "engine/ui/Widget.h"
#include "services/Adverts.h"
#include "services/Leaderboard.h"
#include "services/Share.h"

class ActivityIndicator;
class StorageWrapper;
class Utilities;

namespace engine {
class Label;
class Scene;
class Sprite;
namespace ui {
class Button;
class Layout;
class Switch;
}  // namespace ui
}  // namespace engine

class menuScene : public engine::LayerColor,
                  public services::AdvertListener,
                  public services::LeaderboardListener,
                  public services::ShareListener {
public:
    using TouchType = engine::ui::Widget::TouchEventType;

    // ---- widget tags
    static constexpr int kTagComputerTable = 144;
    static constexpr int kTag1000Table = 145;
    static constexpr int kTag2000Table = 146;
    static constexpr int kTag10000Table = 147;
    static constexpr int kTagLoadingOverlay = 157;
    static constexpr int kTagAlert = 141;
    static constexpr int kTagAlertBox = 202;
    static constexpr int kTagAlertClose = 201;
    static constexpr int kTagPlayerCountDialog = 172;
    static constexpr int kTagTwoPlayers = 173;
    static constexpr int kTagFourPlayers = 174;
    static constexpr int kTagSettingsPanel = 10;
    static constexpr int kTagSoundSwitch = 1;
    static constexpr int kTagVibrationSwitch = 2;
    static constexpr int kTagNotificationSwitch = 3;
    static constexpr int kTagPrivacyEntry = 5;
    static constexpr int kTagHowToPlayEntry = 6;
    static constexpr int kTagRateEntry = 7;
    static constexpr int kTagLogoutEntry = 8;
    static constexpr int kTagExitEntry = 9;
    static constexpr int kTagIconButtonLabel = 1100;
    static constexpr int kTagHeaderChips = 1002;
    static constexpr int kTagSpinLayer = 154;
    static constexpr int kTagToast = 160;

    // Names of overlays found again by tests and by the shell's tree dump.
    static constexpr const char* kTextPanelName = "textPanel";
    static constexpr const char* kProfileButtonName = "profileButton";
    static constexpr const char* kFreeChipsName = "freeChipsButton";
    static constexpr const char* kDailyBonusName = "dailyBonusButton";
    static constexpr const char* kSettingsButtonName = "settingsButton";
    static constexpr const char* kLeaderboardButtonName = "leaderboardButton";
    static constexpr const char* kShareButtonName = "shareButton";
    static constexpr const char* kSpinButtonName = "spinButton";
    static constexpr const char* kSpinCloseName = "spinCloseButton";
    static constexpr const char* kWheelName = "wheel";

    // Market and store addresses used by Rate and by the share's link text.
    static constexpr const char* kMarketLink = "market://details?id=com.gridlark.game";
    static constexpr const char* kPlayStoreLink = "https://play.google.com/store/apps/details?id=com.gridlark.game";
    static constexpr const char* kAppStoreLink = "https://apps.apple.com/app/gridlark/id1000000000";

    // ------------------------------------------------------------------ creation
    // Defined in app/scenes/MenuScene.cpp.
    static engine::Scene* createScene();  // the menu layer in a scene, with its three delayed steps
    static menuScene* create();
    bool init() override;

    int getPlayerScore();         // "availablechips"
    std::string getPlayerName();  // "playername" shortened for the header
    void playSound();             // the button click, when "sound" is on
    void intializePlayerSettings();
    void showSettingsNotice();  // the start's settings notice, once

    // Steps run after creation (delays of 0.5, 0.1 and 0.5 s).
    void LoadActivityIndicator();  // the spin layer, then the hidden loading overlay
    void initialize_ads();         // caches the rewarded video

    // ------------------------------------------------------------------ layout
    // Defined in app/scenes/MenuLayout.cpp.
    void renderUI();
    void renderHeader();
    void renderProfileButton();
    void renderTables();
    // Under the computer table: its level, Easy or Expert; a tap switches and stores it.
    void renderComputerLevelButton(const engine::Vec2& position);
    engine::ui::Button* makeComputerLevelButton(const engine::Vec2& position);
    void computerLevelButtonPressed(engine::Ref* sender, TouchType type);
    static constexpr const char* kComputerLevelButtonName = "computerLevelButton";
    void renderFirstMoverButton(const engine::Vec2& position);  // who opens a match there
    void firstMoverButtonPressed(engine::Ref* sender, TouchType type);
    static constexpr const char* kFirstMoverButtonName = "firstMoverButton";
    void renderRewardButtons();

    // ------------------------------------------------------------------ table choice
    // Defined in app/scenes/MenuTables.cpp.
    void table2buttonPressed(engine::Ref* sender, TouchType type);
    static int chipsNeededForTable(int tag);  // more than this many chips opens the table
    static int tableCode(int tag);            // "goldenroom"
    bool canPayForTable(int tag);             // the "not enough chips" alert otherwise
    bool canGoOnline();                       // the "no internet" alert otherwise

    // ------------------------------------------------------------------ a friend's table
    // Defined in app/scenes/MenuFriendTable.cpp: PLAY A FRIEND opens a private table at a chosen
    // fee; JOIN takes the code a friend shares.
    static constexpr int kTagFriendDialog = 190;
    static constexpr const char* kPlayFriendName = "playFriendButton";
    static constexpr const char* kJoinFriendName = "joinFriendButton";
    static constexpr const char* kFriendCodeFieldName = "friendCodeField";
    static constexpr const char* kFriendJoinName = "friendJoin";
    void renderFriendButtons();
    void playFriendClick(engine::Ref* sender, TouchType type);
    void joinFriendClick(engine::Ref* sender, TouchType type);
    engine::ui::Layout* openFriendDialog(const std::string& heading);  // the box inside a cover
    void openFriendTable(int tableTag);
    void joinFriendTable();
    void closeFriendDialog();

    // ------------------------------------------------------------------ player-count dialog
    // Defined in app/scenes/MenuPlayerCount.cpp.
    void renderSelectionPlayerLayout();
    engine::ui::Layout* openDialog(int tag);  // a dimmed cover with the dialog's box; the box
    void btnPlayer_selection(engine::Ref* sender, TouchType type);
    void btnplayClick(engine::Ref* sender, TouchType type);
    void btnclose_selectionPlayer_Click(engine::Ref* sender, TouchType type);

    // ------------------------------------------------------------------ alert and loading overlay
    // Defined in app/scenes/MenuAlert.cpp.
    void renderAlertView(const std::string& text, bool onScene, bool small);
    void alertLayer_okClicked(engine::Ref* sender, TouchType type);
    void hideLoadingOverlay();
    static void popIn(engine::Node* box);  // scale to 1.05, fade in, back to 1

    // ------------------------------------------------------------------ settings panel
    // Defined in app/scenes/MenuSettings.cpp.
    void loadSettingsLayer();
    void settingsButtonPressed(engine::Ref* sender, TouchType type);
    void settingCancelButtonPressed(engine::Ref* sender, TouchType type);
    void switchChanged(engine::Ref* sender, engine::ui::Switch::EventType event);
    void settingMenu_Click(engine::Ref* sender, TouchType type);
    void slideSettingsOut();

    // ------------------------------------------------------------------ text panels
    // Defined in app/scenes/MenuTextPanel.cpp; the texts in PrivacyPolicyText.cpp and HowToPlayText.cpp.
    void renderPrivacylayout(const engine::Size& size, const engine::Vec2& origin, Utilities* factory,
                             const std::string& title, const std::string& text);
    void privacyViewCloseClick(engine::Ref* sender, TouchType type);
    static const std::string& privacyPolicyText();
    static const std::string& howToPlayText();

    // ------------------------------------------------------------------ share, leaderboard, leaving
    // Defined in app/scenes/MenuShare.cpp and app/scenes/MenuNavigation.cpp.
    void facebookShareButtonPressed(engine::Ref* sender, TouchType type);
    void afterCaptured(bool succeed, const std::string& outputFile);
    void leaderBoardButtonPressed(engine::Ref* sender, TouchType type);
    void userProfileButtonPressed(engine::Ref* sender, TouchType type);
    // Defined in app/scenes/MenuBackKey.cpp: the popup on top closes; on the bare menu, the login.
    void onBackKey();
    bool closeTopPopup();   // false when no popup is up
    void openMatch();       // the match scene reads the table from the settings
    void openLogin();
    void openProfile();
    void detachListeners(); // before the menu leaves, so no plug-in keeps a pointer to it
    // Leaderboard events are only logged.
    void onConnectionStatusChanged(int status) override;
    void onPlayerCenteredScores(const std::string& name, int time, int collection, const std::string& json) override;
    void onShareState(int state, const std::string& error) override;  // a toast says how it went

    // ------------------------------------------------------------------ toast
    // Defined in app/scenes/MenuToast.cpp: what a touch did, for two seconds.
    void showToast(const std::string& text);
    std::string toastText() const;  // the toast showing, or ""

    // ------------------------------------------------------------------ daily wheel
    // Defined in app/scenes/SpinWheel.cpp.
    void loadSpinLayer();
    void dailyBonusClick(engine::Ref* sender, TouchType type);
    void closeSpinWheelButton(engine::Ref* sender, TouchType type);
    void spinButtonClicked(engine::Ref* sender, TouchType type);
    void spinEnded();
    void playSpinSound();
    void showSpinRefusal();
    void onExit() override;  // a spin still turning is paid before the menu goes
    // Where the random spin comes from: a whole angle in 400 .. 2000. Tests replace it.
    static std::function<int()> spinAngleSource;
    static int randomSpinAngle();

    // ------------------------------------------------------------------ rewarded video, notification bonus
    // Defined in app/scenes/MenuRewards.cpp.
    void free_chip_Click(engine::Ref* sender, TouchType type);
    void addfreeChips();
    void refreshChipsLabels();
    void reward(const std::string& name, const std::string& currency, double amount) override;
    void adViewDidDismissScreen(const std::string& name) override;
    void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& error) override;
    void adViewDidReceiveAd(const std::string& name) override;  // a video waited for is shown at once
    void showRewardedVideo();
    void awaitRewardedVideo();  // the spinner until the video is loaded, or the wait runs out
    void noVideoNow();
    static const char* const kNoVideo;  // "No video right now, try again soon"
    bool videoAwaited = false;

    std::string describe() const override { return "menuScene"; }

    // ------------------------------------------------------------------ state
    StorageWrapper* storage = nullptr;  // owned; the scene's settings for its whole life
    std::string deviceToken;
    std::string versionName;
    std::string sharePath;
    engine::Label* headerChipsLabel = nullptr;
    engine::Layer* settingsLayer = nullptr;      // tag 10
    engine::ui::Layout* alertLayer = nullptr;    // the alert last shown (tag 141), or null
    engine::ui::Layout* textPanel = nullptr;
    engine::Sprite* playerCountMarker = nullptr;
    engine::ui::Layout* loadingOverlay = nullptr;  // tag 157
    ActivityIndicator* indicator = nullptr;

    engine::Sprite* wheelSprite = nullptr;
    engine::Sprite* arrowSprite = nullptr;
    engine::Label* wheelChipsLabel = nullptr;
    engine::ui::Layout* spinLayer = nullptr;     // tag 154
    float wheelAngle = 0;                        // accumulated, kept below 360
    int prize = 0;
    int spinSoundId = -1;
    bool isSpinAllowed = true;
    bool isSpinFinished = true;

protected:
    ~menuScene() override;

private:
    engine::Scene* sceneOrNull() const;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // false once destroyed (late callbacks)
    bool advertListenerSet = false;
    bool leaderboardListenerSet = false;
    bool shareListenerSet = false;
};
