// Registration of the desktop activity's methods in the engine's static-method registry.
#include "desktop/DesktopActivity.h"

namespace gridlark::activity {

// The registry arrives with the platform layer; until then there is nothing to register into.
void registerMethods() {}

}  // namespace gridlark::activity
