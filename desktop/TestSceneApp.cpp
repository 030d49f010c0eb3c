// The shell's own test app: one scene with a title, a "Tap me" button, a status label and a
// name field, set up the way the app's launch sets up the view, so scripts can check the shell
// end to end. Its test events: "test-tapped" (taps: how many so far) at each tap of the button,
// and "test-timer" (seconds: 2) two seconds of loop time after the start.
#include <memory>

#include "desktop/AppEntry.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/TestEvents.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"

namespace gridlark {
namespace {

constexpr const char* kFont = "fonts/Arial Bold.ttf";

// The position is the label's centre because of the middle anchor. The name matters beyond
// scripts: setStatus() finds the status label by it.
engine::Label* makeLabel(const std::string& text, float size, const std::string& name, engine::Vec2 at) {
    auto* label = engine::Label::createWithTTF(text, kFont, size);
    label->setName(name);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setPosition(at);
    return label;
}

// The button sits on a coloured plate of its own size, so it shows without any image files.
engine::Node* makeButton(const std::string& title, engine::Vec2 centre, std::function<void()> onTap) {
    const engine::Size size(160, 48);
    // The holder is never moved, so the positions of its children are also scene positions.
    auto* holder = engine::Node::create();
    auto* plate = engine::LayerColor::create(engine::Color4B(255, 170, 40, 255), size.width, size.height);
    plate->setName("tapButtonPlate");
    // The plate is placed by its lower left corner, hence half the size is taken off: a centre of
    // (240, 160) puts the corner at (160, 136).
    plate->setPosition(centre.x - size.width / 2, centre.y - size.height / 2);
    holder->addChild(plate);
    auto* button = engine::ui::Button::create();
    button->setName("tapButton");
    button->setTitleFontName(kFont);
    button->setTitleFontSize(22);
    button->setTitleText(title);
    // Stops the button from fitting itself to its title, so the size set next holds and the area
    // that takes taps matches the plate.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(size);
    button->setPosition(centre);
    // The closure keeps its own copy of onTap, which therefore lives as long as the listener.
    button->addClickEventListener([onTap](engine::Ref*) { onTap(); });
    holder->addChild(button);
    return holder;
}

// A text field on a light plate; a touch gives it the keyboard.
engine::Node* makeNameField(engine::Vec2 centre) {
    const engine::Size size(200, 30);
    auto* holder = engine::Node::create();
    auto* plate = engine::LayerColor::create(engine::Color4B(235, 242, 250, 255), size.width, size.height);
    plate->setName("nameFieldPlate");
    plate->setPosition(centre.x - size.width / 2, centre.y - size.height / 2);
    holder->addChild(plate);
    auto* field = engine::ui::TextField::create("Your name", kFont, 18);
    field->setName("nameField");
    field->setTextColor(engine::Color4B(30, 50, 80, 255));
    field->setPlaceHolderColor(engine::Color4B(120, 135, 160, 255));
    field->setMaxLength(16);
    // The text area has the plate's size, so with both alignments centred the text sits in the
    // middle of the plate.
    field->setTextAreaSize(size);
    field->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    field->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    field->setPosition(centre);
    holder->addChild(field);
    return holder;
}

// Builds the whole scene from the visible size, so the design resolution must be set before this
// is called. The status label is the shared output: the button, the back key and the app's
// background and foreground hooks write to it.
engine::Scene* makeScene() {
    auto* scene = engine::Scene::create();
    engine::Size size = engine::Director::getInstance()->getVisibleSize();
    auto* background = engine::LayerColor::create(engine::Color4B(40, 110, 170, 255), size.width, size.height);
    background->setName("background");
    // Added first, so it is drawn behind the nodes added after it.
    scene->addChild(background);
    scene->addChild(makeLabel("Gridlark test scene", 28, "title", engine::Vec2(size.width / 2, size.height - 50)));
    auto* status = makeLabel("Not tapped yet", 20, "status", engine::Vec2(size.width / 2, 100));
    scene->addChild(status);
    // The counter lives on the heap because the tap closure gets copied; the copies then count on
    // the same number.
    auto taps = std::make_shared<int>(0);
    scene->addChild(makeButton("Tap me", engine::Vec2(size.width / 2, size.height / 2), [status, taps] {
        status->setString("Tapped");
        engine::AudioEngine::getInstance()->playEffect("button-sound.wav");
        engine::log("Test scene: the button was tapped");
        // Incremented before it is sent, so the first tap reports 1.
        engine::emitTestEvent("test-tapped", {{"taps", ++*taps}, {"status", "Tapped"}});
    }));
    // The delay counts the time passed to the frames and not the wall clock, so a script that
    // advances frames quickly reaches it sooner. The sequence is not repeated, so the event comes
    // once.
    scene->runAction(engine::Sequence::create(
        {engine::DelayTime::create(2), engine::CallFunc::create([] { engine::emitTestEvent("test-timer", {{"seconds", 2}}); })}));
    scene->addChild(makeNameField(engine::Vec2(size.width / 2, 50)));
    auto* keys = engine::EventListenerKeyboard::create();
    // Reacts to the release only, so the press and release sent by Session::keyBack() change the
    // label once.
    keys->onKeyReleased = [status](engine::EventKeyboard::KeyCode code, engine::Event*) {
        if (code == engine::EventKeyboard::KeyCode::KEY_BACK) status->setString("Back pressed");
    };
    // Tied to the scene, so the listener goes away with it and does not outlive the label it
    // captures.
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    return scene;
}

// Session runs this app through the same Application hooks as the real one, so launch, background
// and foreground can be checked without the app's own scenes.
class TestSceneApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto* director = engine::Director::getInstance();
        // The design height stays 320 and the width follows the window's shape: a 960 by 480
        // window gives a width of 640. That is why makeScene() asks for the visible size instead
        // of assuming 480.
        director->getOpenGLView()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FIXED_HEIGHT);
        // About 2.13 image pixels per design unit, so an image 1024 pixels wide spans 480 units.
        director->setContentScaleFactor(1024.0f / 480.0f);
        // Comes after the two settings above, because the layout and text are made under them.
        director->runWithScene(makeScene());
        return true;
    }
    void applicationDidEnterBackground() override {
        engine::Director::getInstance()->stopAnimation();
        setStatus("In the background");
    }
    void applicationWillEnterForeground() override {
        engine::Director::getInstance()->startAnimation();
        setStatus("Back in the foreground");
    }

private:
    static void setStatus(const std::string& text) {
        // The label is looked up on each call, so no pointer to it is kept; with no running scene
        // or no such child nothing happens.
        auto* scene = engine::Director::getInstance()->getRunningScene();
        if (auto* status = scene ? dynamic_cast<engine::Label*>(scene->getChildByName("status")) : nullptr)
            status->setString(text);
    }
};

}  // namespace

std::unique_ptr<engine::Application> createTestSceneApplication() { return std::make_unique<TestSceneApp>(); }

}  // namespace gridlark
