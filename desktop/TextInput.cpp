/*
 * Passes typed text and backspaces to the text field that has the focus. Both functions check for
 * that field first and dispatch nothing without one, so false tells the caller that the input went
 * nowhere.
 */
#include "desktop/TextInput.h"

#include "engine/ui/IMEDispatcher.h"

namespace gridlark {

bool typeIntoFocusedField(const std::string& text) {
    auto* ime = engine::ui::IMEDispatcher::getInstance();
    if (!ime->getFocusedField()) return false;
    ime->dispatchInsertText(text);
    return true;
}

bool deleteBackwardInFocusedField() {
    auto* ime = engine::ui::IMEDispatcher::getInstance();
    if (!ime->getFocusedField()) return false;
    ime->dispatchDeleteBackward();
    return true;
}

}  // namespace gridlark
