// Typed text goes to the text field that has the focus (the on-screen keyboard's target).
#pragma once

#include <string>

namespace gridlark {

bool typeIntoFocusedField(const std::string& text);  // false when no field has the focus
bool deleteBackwardInFocusedField();                 // false when no field has the focus

}  // namespace gridlark
