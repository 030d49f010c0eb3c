// The app the shell starts: the game's own application object (launch, splash, login, menu).
#include "desktop/AppEntry.h"

#include "app/AppDelegate.h"

namespace gridlark {

std::unique_ptr<engine::Application> createApplication() { return std::make_unique<AppDelegate>(); }

}  // namespace gridlark
