// The app the shell starts. Today: the shell's test scene; the app's launch replaces this.
#include "desktop/AppEntry.h"

namespace gridlark {

std::unique_ptr<engine::Application> createApplication() { return createTestSceneApplication(); }

}  // namespace gridlark
