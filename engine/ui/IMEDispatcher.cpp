/*
 * Routes typed text to the one text field that holds the focus, and tells registered delegates
 * when an on-screen keyboard comes or goes. Insert, delete and done calls are dropped while no
 * field has the focus. setFocus and clearFocus keep the view's keyboard state in step with the
 * focus pointer but do not call notifyKeyboard, so delegates hear of a change only through a
 * separate call to it.
 */
#include "engine/ui/IMEDispatcher.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/ui/TextField.h"

namespace engine::ui {

IMEDelegate::IMEDelegate() { IMEDispatcher::getInstance()->addDelegate(this); }
IMEDelegate::~IMEDelegate() { IMEDispatcher::getInstance()->removeDelegate(this); }

IMEDispatcher* IMEDispatcher::getInstance() {
    // Built on first use, which a delegate's constructor triggers, so it outlives even a static
    // delegate and can still unregister it.
    static IMEDispatcher instance;
    return &instance;
}

void IMEDispatcher::dispatchInsertText(const std::string& text) {
    if (focused_) focused_->insertText(text);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (focused_) focused_->deleteBackward();
}

void IMEDispatcher::dispatchKeyboardDone() {
    if (focused_) focused_->detachWithIME();
}

void IMEDispatcher::setFocus(TextField* field) {
    focused_ = field;
    Director::getInstance()->getOpenGLView()->setIMEKeyboardState(field != nullptr);
}

// Only the holder can drop the focus: once B has taken it from A, a late clearFocus(A) changes
// nothing.
void IMEDispatcher::clearFocus(TextField* field) {
    if (focused_ != field || !field) return;
    focused_ = nullptr;
    Director::getInstance()->getOpenGLView()->setIMEKeyboardState(false);
}

void IMEDispatcher::notifyKeyboard(bool show) {
    if (keyboardHeight_ <= 0) return;  // no on-screen keyboard: nothing covers the screen
    Vec2 origin = Director::getInstance()->getVisibleOrigin();
    Size visible = Director::getInstance()->getVisibleSize();
    Rect keyboard(origin.x, origin.y, visible.width, std::min(keyboardHeight_, visible.height));
    Rect hidden(0, -keyboard.size.height, visible.width, keyboard.size.height);
    // One info object goes to every delegate by non-const reference, so a change made by one is
    // seen by the next.
    IMEKeyboardNotificationInfo info{show ? hidden : keyboard, show ? keyboard : hidden, 0.25f};
    // A delegate may go away while it is told; tell only those still registered.
    std::vector<IMEDelegate*> snapshot = delegates_;
    auto alive = [this](IMEDelegate* d) { return std::find(delegates_.begin(), delegates_.end(), d) != delegates_.end(); };
    for (IMEDelegate* d : snapshot)
        if (alive(d)) show ? d->keyboardWillShow(info) : d->keyboardWillHide(info);
    for (IMEDelegate* d : snapshot)
        if (alive(d)) show ? d->keyboardDidShow(info) : d->keyboardDidHide(info);
}

void IMEDispatcher::addDelegate(IMEDelegate* d) {
    if (std::find(delegates_.begin(), delegates_.end(), d) == delegates_.end()) delegates_.push_back(d);
}

void IMEDispatcher::removeDelegate(IMEDelegate* d) {
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), d), delegates_.end());
}

}  // namespace engine::ui
