// Cutting chat texts to what the room client may send and to what the chat widgets can show.
// Every cut keeps whole UTF-8 characters.
#pragma once

#include <cstddef>
#include <string>

namespace engine::ui {
class Button;
class TextField;
}

namespace chattext {

// The longest leading part of `text` of at most `maxBytes` bytes that ends on a character edge.
std::string cutToBytes(const std::string& text, size_t maxBytes);

// Cuts the button's title, a character at a time from the end, until it is at most `width`
// points wide. A title that already fits is left alone.
void fitTitleToWidth(engine::ui::Button* button, float width);

// The field shows the end of its text on one line when the whole does not fit its width, as a
// phone's field scrolls; the text itself is kept whole.
void showTailOfField(engine::ui::TextField* field);

}  // namespace chattext
