// Pieces both search screens are built from.
#include "match/PlayerSearchParts.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Animation.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextField.h"

namespace playersearch {

namespace {

constexpr int kLongestName = 64;  // code points laid out before cutting to the width

}  // namespace

bool isPictureAddress(const std::string& image) { return image.rfind("https://", 0) == 0; }

std::string assetPicture(const std::string& image, const char* fallback) {
    // Only the name's form is checked, not whether the asset exists. "gamePlayer2.png" passes,
    // while an https address fails on its slashes and a name such as "a..png" on its double dot.
    const bool plain = !image.empty() && image.find('/') == std::string::npos &&
                       image.find('\\') == std::string::npos && image.find("..") == std::string::npos;
    return plain ? image : fallback;
}

// Measures by laying out the label itself, dropping one code point per round until the text and
// its dots fit. A name longer than 64 code points gets the dots even when its first 64 would fit,
// because the cut text no longer equals the full one.
void setFittedText(engine::Label* label, const std::string& text, float maxWidth) {
    if (!label) return;
    std::string cut = engine::ui::utf8Prefix(text, kLongestName);
    label->setString(cut);
    if (cut == text && label->getContentSize().width <= maxWidth) return;
    while (!cut.empty()) {
        label->setString(cut + "..");
        if (label->getContentSize().width <= maxWidth) return;
        cut = engine::ui::utf8DropLast(cut);
    }
    // Not even one character fits together with the dots, so the label is left blank.
    label->setString("");
}

// Callers position and scale the result without a null check, hence the empty sprite when the file
// cannot be loaded.
engine::Sprite* makeSprite(const std::string& file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    return sprite ? sprite : engine::Sprite::create();
}

engine::Label* makeLabel(const std::string& text, float size) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
    label->setTextColor(engine::Color4B::WHITE);
    return label;
}

void startPictureCycle(engine::Node* picture) {
    engine::Animation* cycle = engine::Animation::create();
    char name[16];
    for (int i = 1; i <= kSearchPictures; ++i) {
        std::snprintf(name, sizeof name, "%d.png", i);
        cycle->addSpriteFrameWithFile(name);
    }
    cycle->setDelayPerUnit(kPictureSeconds);
    cycle->setRestoreOriginalFrame(false);
    engine::Animate* animate = engine::Animate::create(cycle);
    if (!animate) return;  // no search pictures at all: the slot keeps its first picture
    engine::Action* forever = engine::RepeatForever::create(animate);
    forever->setTag(gridlark::match::SearchScreen::kTagAnimation);
    picture->runAction(forever);
}

engine::ui::Button* addTitleBoard(engine::ui::Layout* layer, const std::string& title, const engine::Vec2& at) {
    auto* board = engine::ui::Button::create("MultiPlayerLabelBoard.png");
    board->setTitleFontName(kFont);
    board->setTitleFontSize(20);
    board->setTitleColor(engine::Color3B::WHITE);
    board->setTitleText(title);
    board->setPosition(at);
    board->setTouchEnabled(false);
    layer->addChild(board, 1);
    return board;
}

void addSeatsNote(engine::ui::Layout* layer, const engine::Vec2& at) {
    engine::Label* note = makeLabel("**Only 2 Player Supported", 11);
    note->setPosition(at);
    note->setVisible(false);
    layer->addChild(note, 1);
}

engine::Sprite* addVersus(engine::ui::Layout* layer, const engine::Vec2& at) {
    engine::Sprite* versus = makeSprite("vsPlayer.png");
    versus->setPosition(at);
    layer->addChild(versus, 1);
    return versus;
}

engine::ui::Layout* addNoPlayerPanel(engine::ui::Layout* layer, const engine::Vec2& at) {
    auto* panel = engine::ui::Layout::create();
    panel->setContentSize(engine::Size(150, 20));
    panel->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(engine::Color3B::RED);
    // With the anchor in the middle, the position given is the panel's centre and not a corner.
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    panel->setPosition(at);
    engine::Label* text = makeLabel("No Player Found", 13);
    text->setPosition(engine::Vec2(75, 10));
    panel->addChild(text, 1);
    panel->setVisible(false);
    // Order 4 keeps the notice above the places at 1 and 2 and the cancel button at 3.
    layer->addChild(panel, 4);
    return panel;
}

gridlark::match::SearchScreen::Slot addPlace(engine::ui::Layout* layer, const std::string& picture, const engine::Vec2& at,
                               const engine::Vec2& frameScale, const engine::Vec2& pictureScale) {
    constexpr float kNameBelow = 10;  // from the frame's lower edge to the name
    engine::Sprite* frame = makeSprite("goldenFrame1.png");
    frame->setScale(frameScale.x, frameScale.y);
    frame->setPosition(at);
    layer->addChild(frame, 1);
    engine::Sprite* face = makeSprite(picture);
    face->setScale(pictureScale.x, pictureScale.y);
    face->setPosition(at);
    layer->addChild(face, 2);
    engine::Label* name = makeLabel("", 13);
    const float frameHeight = frame->getContentSize().height * frameScale.y;
    name->setPosition(engine::Vec2(at.x, at.y - frameHeight / 2 - kNameBelow));
    layer->addChild(name, 2);
    return {frame, face, name, {}};
}

}  // namespace playersearch
