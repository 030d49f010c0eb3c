// The shell's own test app: one scene with a title, a "Tap me" button and a status label, set up
// the way the app's launch sets up the view, so scripts can check the shell end to end.
#include "desktop/AppEntry.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"

namespace gridlark {
namespace {

constexpr const char* kFont = "fonts/Arial Bold.ttf";

engine::Label* makeLabel(const std::string& text, float size, const std::string& name, engine::Vec2 at) {
    auto* label = engine::Label::createWithTTF(text, kFont, size);
    label->setName(name);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setPosition(at);
    return label;
}

// A rounded-looking button: a coloured plate with its title, that fires on a touch that begins
// and ends on it.
engine::Node* makeButton(const std::string& title, engine::Vec2 centre, std::function<void()> onTap) {
    auto* plate = engine::LayerColor::create(engine::Color4B(255, 170, 40, 255), 160, 48);
    plate->setName("tapButton");
    plate->setPosition(centre.x - 80, centre.y - 24);
    plate->addChild(makeLabel(title, 22, "tapButtonTitle", engine::Vec2(80, 24)));
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [plate](engine::Touch* t, engine::Event*) {
        return engine::Rect(engine::Vec2::ZERO, plate->getContentSize()).containsPoint(plate->convertToNodeSpace(t->getLocation()));
    };
    listener->onTouchEnded = [plate, onTap](engine::Touch* t, engine::Event*) {
        if (engine::Rect(engine::Vec2::ZERO, plate->getContentSize()).containsPoint(plate->convertToNodeSpace(t->getLocation())))
            onTap();
    };
    plate->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, plate);
    return plate;
}

engine::Scene* makeScene() {
    auto* scene = engine::Scene::create();
    engine::Size size = engine::Director::getInstance()->getVisibleSize();
    auto* background = engine::LayerColor::create(engine::Color4B(40, 110, 170, 255), size.width, size.height);
    background->setName("background");
    scene->addChild(background);
    scene->addChild(makeLabel("Gridlark test scene", 28, "title", engine::Vec2(size.width / 2, size.height - 50)));
    auto* status = makeLabel("Not tapped yet", 20, "status", engine::Vec2(size.width / 2, 90));
    scene->addChild(status);
    scene->addChild(makeButton("Tap me", engine::Vec2(size.width / 2, size.height / 2), [status] {
        status->setString("Tapped");
        engine::log("Test scene: the button was tapped");
    }));
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [status](engine::EventKeyboard::KeyCode code, engine::Event*) {
        if (code == engine::EventKeyboard::KeyCode::KEY_BACK) status->setString("Back pressed");
    };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    return scene;
}

class TestSceneApp : public AppHooks {
public:
    bool applicationDidFinishLaunching() override {
        auto* director = engine::Director::getInstance();
        director->getOpenGLView()->setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FIXED_HEIGHT);
        director->setContentScaleFactor(1024.0f / 480.0f);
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
        auto* scene = engine::Director::getInstance()->getRunningScene();
        if (auto* status = scene ? dynamic_cast<engine::Label*>(scene->getChildByName("status")) : nullptr)
            status->setString(text);
    }
};

}  // namespace

std::unique_ptr<AppHooks> createTestSceneApplication() { return std::make_unique<TestSceneApp>(); }

}  // namespace gridlark
