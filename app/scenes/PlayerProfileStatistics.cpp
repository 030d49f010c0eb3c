// The profile's statistics: a STATS button on the top bar opens a panel over the avatar chooser
// with games and wins per table and per computer level, the best margin and the current streak.
#include <string>

#include "kit/Statistics.h"
#include "kit/StorageWrapper.h"
#include "app/scenes/PlayerProfileScene.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"

using engine::Color4B;
using engine::Size;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

constexpr float kRowHeight = 22;
constexpr float kFontSize = 13;

engine::Label* addCell(engine::Node* panel, const std::string& text, const Vec2& at) {
    auto* label = engine::Label::createWithTTF(text, "fonts/Arial Bold.ttf", kFontSize);
    label->setTextColor(Color4B::WHITE);
    label->setPosition(at);
    panel->addChild(label, 1);
    return label;
}

std::string percent(const Statistics::Counts& c) {
    return c.games > 0 ? std::to_string(static_cast<int>(100.0 * c.wins / c.games + 0.5)) + "%" : "-";
}

}  // namespace

void playerProfileScene::renderStatisticsButton(engine::Node* topBar) {
    auto* button = ui::Button::create("tbl_yellow_bg.png");
    button->setTitleText("STATS");
    button->setTitleFontName("fonts/Arial Bold.ttf");
    button->setTitleFontSize(10);
    button->setName(kStatisticsButtonName);
    auto* place = ui::RelativeLayoutParameter::create();
    place->setAlign(ui::RelativeLayoutParameter::RelativeAlign::PARENT_RIGHT_CENTER_VERTICAL);
    place->setMargin(ui::Margin(0, 0, 10, 0));
    button->setLayoutParameter(place);
    button->addTouchEventListener(this, &playerProfileScene::statisticsButtonClicked);
    topBar->addChild(button, 2);
}

void playerProfileScene::statisticsButtonClicked(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    playSound();
    if (statisticsPanel) {
        statisticsPanel->removeFromParent();
        statisticsPanel = nullptr;
        return;
    }
    renderStatisticsPanel();
}

// Over the avatar chooser, in the band between the bottom bar and the top bar.
void playerProfileScene::renderStatisticsPanel() {
    auto* d = engine::Director::getInstance();
    const Size visible = d->getVisibleSize();
    const Vec2 origin = d->getVisibleOrigin();
    const float left = origin.x + 0.25f * visible.width;
    const float bottom = bottom_layout_height;
    const float top = origin.y + 0.9f * visible.height;
    auto* panel = ui::Layout::create();
    panel->setContentSize(Size(origin.x + visible.width - left, top - bottom));
    panel->setPosition(Vec2(left, bottom));
    panel->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(engine::Color3B(0, 53, 107));
    panel->setTouchEnabled(true);  // the avatars under it take no touches
    panel->setSwallowTouches(true);
    panel->setName(kStatisticsPanelName);
    addChild(panel, 5);
    statisticsPanel = panel;

    const Size size = panel->getContentSize();
    const float columns[] = {0.2f * size.width, 0.45f * size.width, 0.65f * size.width, 0.85f * size.width};
    float y = size.height - kRowHeight;
    const char* heads[] = {"TABLE", "GAMES", "WINS", "WON"};
    for (int i = 0; i < 4; ++i) addCell(panel, heads[i], Vec2(columns[i], y));
    const Statistics::Summary s = Statistics::read(*storage);
    for (size_t t = 0; t < Statistics::kTables.size(); ++t) {
        y -= kRowHeight;
        const Statistics::Counts& c = s.tables[t];
        const Statistics::Table table = Statistics::kTables[t];
        const bool computer = table == Statistics::Table::Easy || table == Statistics::Table::Expert;
        addCell(panel, std::string(computer ? "COMPUTER " : "TABLE ") + Statistics::title(table), Vec2(columns[0], y));
        addCell(panel, std::to_string(c.games), Vec2(columns[1], y));
        addCell(panel, std::to_string(c.wins), Vec2(columns[2], y));
        addCell(panel, percent(c), Vec2(columns[3], y));
    }
    y -= 1.5f * kRowHeight;
    addCell(panel, "BEST MARGIN: " + std::to_string(s.bestMargin) + (s.bestMargin == 1 ? " box" : " boxes"),
            Vec2(0.3f * size.width, y))
        ->setName(kBestMarginName);
    addCell(panel, "STREAK: " + std::to_string(s.streak), Vec2(0.75f * size.width, y))->setName(kStreakName);
}
