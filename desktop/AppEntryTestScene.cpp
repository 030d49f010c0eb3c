// The app the shell starts when it is built without the app library: the shell's test scene.
#include "desktop/AppEntry.h"

namespace gridlark {

std::unique_ptr<engine::Application> createApplication() { return createTestSceneApplication(); }

}  // namespace gridlark
