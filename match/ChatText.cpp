#include "match/ChatText.h"

#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"

namespace chat_text {

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

float titleWidth(const engine::ui::Button* button) {
    const engine::Label* title = button->getTitleRenderer();
    return title ? title->getContentSize().width : 0;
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

}  // namespace chat_text
