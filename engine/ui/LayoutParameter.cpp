/*
 * Creates the layout parameters and stamps the linear and relative kinds with their type. init is
 * not virtual, so calling it through a base pointer would leave type_ at NONE.
 */
#include "engine/ui/LayoutParameter.h"

namespace engine::ui {

LayoutParameter* LayoutParameter::create() { return createWithInit<LayoutParameter>(); }

LinearLayoutParameter* LinearLayoutParameter::create() { return createWithInit<LinearLayoutParameter>(); }
bool LinearLayoutParameter::init() {
    type_ = Type::LINEAR;
    return true;
}

RelativeLayoutParameter* RelativeLayoutParameter::create() { return createWithInit<RelativeLayoutParameter>(); }
bool RelativeLayoutParameter::init() {
    type_ = Type::RELATIVE;
    return true;
}

}  // namespace engine::ui
