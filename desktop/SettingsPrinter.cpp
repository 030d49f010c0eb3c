/*
 * Formats the stored settings as tab-separated lines, in the order in which UserDefault returns
 * its entries.
 */
#include "desktop/SettingsPrinter.h"

#include "engine/UserDefault.h"

namespace gridlark {

std::string formatSettings() {
    std::string out;
    for (const auto& e : engine::UserDefault::getInstance()->entries())
        out += e.key + "\t" + engine::UserDefault::kindName(e.kind) + "\t" + e.value + "\n";
    return out;
}

}  // namespace gridlark
