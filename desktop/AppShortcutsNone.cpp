// Builds without the app (engine and shell only) have no services and no tables to open.
#include "desktop/AppShortcuts.h"

namespace gridlark {

void configureServices(const Options&) {}
void openRequestedTable(const Options&) {}
void useLookupKey(const std::string&) {}
void useLoginSecret(const std::string&) {}

}  // namespace gridlark
