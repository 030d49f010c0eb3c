#include "desktop/TextInput.h"

namespace gridlark {

// Text fields arrive with the widget set; until then no field can have the focus.
bool typeIntoFocusedField(const std::string&) { return false; }
bool deleteBackwardInFocusedField() { return false; }

}  // namespace gridlark
