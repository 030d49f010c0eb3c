#include "match/ChatText.h"

#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"

namespace chattext {

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

float titleWidth(const engine::ui::Button* button) {
    const engine::Label* title = button->getTitleRenderer();
    return title ? title->getContentSize().width : 0;
}

float textWidth(const std::string& text, const std::string& font, float size) {
    engine::Label* measure = engine::Label::createWithSystemFont(text, font, size);
    return measure ? measure->getContentSize().width : 0;
}

}  // namespace

std::string cutToBytes(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t end = maxBytes;
    // A character has at most three continuation bytes; stray ones beyond that are cut anywhere.
    while (end > 0 && maxBytes - end < 3 && isContinuationByte(text[end])) --end;
    return text.substr(0, end);
}

void fitTitleToWidth(engine::ui::Button* button, float width) {
    if (!button || titleWidth(button) <= width) return;
    const std::string full = button->getTitleText();
    // The longest prefix (in characters) that fits: a binary search keeps the layouts few.
    int fits = 0;
    int tooLong = engine::ui::utf8Length(full);
    while (tooLong - fits > 1) {
        const int middle = (fits + tooLong) / 2;
        button->setTitleText(engine::ui::utf8Prefix(full, middle));
        if (titleWidth(button) <= width) {
            fits = middle;
        } else {
            tooLong = middle;
        }
    }
    button->setTitleText(engine::ui::utf8Prefix(full, fits));
}

void showTailOfField(engine::ui::TextField* field) {
    engine::Label* shown = field ? field->getVirtualRenderer() : nullptr;
    if (!shown || field->getString().empty()) return;
    const std::string& text = field->getString();
    const float width = field->getContentSize().width - 2;  // rounding must not wrap the last letter
    auto fits = [&](const std::string& s) { return textWidth(s, field->getFontName(), field->getFontSize()) <= width; };
    if (fits(text)) return;
    // The fewest characters dropped from the front that leave a tail that fits.
    const int length = engine::ui::utf8Length(text);
    auto tail = [&](int dropped) { return text.substr(engine::ui::utf8Prefix(text, dropped).size()); };
    int tooFew = 0;
    int enough = length;
    while (enough - tooFew > 1) {
        const int middle = (tooFew + enough) / 2;
        if (fits(tail(middle))) {
            enough = middle;
        } else {
            tooFew = middle;
        }
    }
    shown->setString(tail(enough));
}

}  // namespace chattext
