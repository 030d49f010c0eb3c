// The player's profile: name, picture and statistics, read from the settings store. The player
// renames themselves in the name field and, as a guest, picks one of the 28 built-in avatars;
// every change is written back at once. Back returns to the menu.
#pragma once

#include <string>

#include "engine/Layer.h"
#include "engine/ui/IMEDispatcher.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"

class StorageWrapper;

namespace engine {
class Label;
namespace ui {
class Button;
class Layout;
}  // namespace ui
}  // namespace engine

class playerProfileScene : public engine::LayerColor, public engine::ui::IMEDelegate {
public:
    // The screen rises just enough to keep the name field above an on-screen keyboard, by the
    // height the keyboard reports; without one (a desktop) nothing moves.
    void keyboardWillShow(engine::ui::IMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(engine::ui::IMEKeyboardNotificationInfo& info) override;
    using TouchType = engine::ui::Widget::TouchEventType;

    static constexpr int kTagLeftPanel = 110;
    static constexpr int kTagBottomBar = 111;
    static constexpr int kTagRightPanel = 112;
    static constexpr int kTagAvatarList = 113;
    static constexpr int kTagAvatarButton = 153;
    static constexpr float bottom_layout_height = 50;
    static constexpr int kAvatarCount = 28;
    static constexpr int kAvatarsPerRow = 4;
    static constexpr int kNameLimit = 10;  // characters
    static constexpr float kNameFontSize = 18;
    static constexpr const char* kNameFieldName = "nameField";
    static constexpr const char* kNameTitleName = "nameTitle";
    static constexpr const char* kBackButtonName = "backButton";
    static constexpr const char* kRemotePictureName = "remotePicture";
    static constexpr const char* kEditPencilName = "editPencil";
    static constexpr const char* kAvatarListViewName = "avatarListView";
    static constexpr const char* kStatisticsButtonName = "statisticsButton";
    static constexpr const char* kStatisticsPanelName = "statisticsPanel";
    static constexpr const char* kBestMarginName = "bestMargin";
    static constexpr const char* kStreakName = "streak";

    static engine::Scene* createScene();
    static playerProfileScene* create();
    bool init() override;
    ~playerProfileScene() override;

    static std::string avatarFile(int number);  // "gamePlayer7.png"

    // ---- the store
    std::string getPlayerName();  // "Guest" (also written) when empty
    void setPlayerName(const std::string& name);
    std::string getPlayerImageName();
    void setPlayerImageName(const std::string& name);
    int getNumberOfWingames();
    int getNumberOfPlayedgames();
    int getAvailableChips();

    // ---- layout (PlayerProfileLayout.cpp)
    void renderBottomBar();
    void renderLeftPanel();
    void renderTopBar();
    void renderRightPanel();
    void renderAvatarList();
    // Defined in app/scenes/PlayerProfileStatistics.cpp.
    void renderStatisticsButton(engine::Node* topBar);
    void statisticsButtonClicked(engine::Ref* sender, TouchType type);
    void renderStatisticsPanel();
    void fillIn();
    void placeAvatarButton(const std::string& picture);
    engine::Rect avatarListBox() const;  // where the avatar list shows, in scene points

    // ---- handlers (PlayerProfileScene.cpp)
    void userNameEdit(engine::Ref* sender, engine::ui::TextField::EventType type);
    void avtarchoosebyUserButtonClicked(engine::Ref* sender, TouchType type);
    void backButtonclicked(engine::Ref* sender, TouchType type);
    void goBack();
    void fitNameToPanel();
    void catchUserProfilePicture() {}
    void userAvtarCloseButtonPressed() {}
    void playSound();

    std::string describe() const override { return "playerProfileScene"; }

    StorageWrapper* storage = nullptr;  // owned
    engine::Label* playedLabel = nullptr;
    engine::Label* wonLabel = nullptr;
    engine::Label* chipsLabel = nullptr;
    engine::ui::Button* avatarButton = nullptr;  // tag 153
    engine::ui::Button* nameTitle = nullptr;
    engine::ui::TextField* nameField = nullptr;
    engine::ui::Layout* leftPanel = nullptr;  // tag 110
    engine::Layer* avatarList = nullptr;      // tag 113
    engine::ui::Layout* statisticsPanel = nullptr;  // open while shown
};
