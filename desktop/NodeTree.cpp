#include "desktop/NodeTree.h"

#include <cstdio>

#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace gridlark {
namespace {

void collect(engine::Node* node, std::vector<engine::Node*>& out) {
    if (!node->isVisible()) return;
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collect(children[i], out);
    out.push_back(node);
    for (; i < children.size(); ++i) collect(children[i], out);
}

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

// Quotes a text so one node stays on one line.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\', out += c;
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out + "\"";
}

void dumpNode(const engine::Node* node, int depth, std::string& out) {
    if (!node->isVisible()) return;
    engine::Rect box = node->getWorldBoundingBox();
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += node->describe() + " name=" + quoted(node->getName()) + " tag=" + std::to_string(node->getTag()) +
           " box=(" + number(box.origin.x) + "," + number(box.origin.y) + "," + number(box.size.width) + "," +
           number(box.size.height) + ")";
    // Which widgets take touches: a drawn line, for one, takes none.
    if (auto widget = dynamic_cast<const engine::ui::Widget*>(node); widget && !widget->isTouchEnabled())
        out += " touch=off";
    if (auto text = shownText(node)) out += " text=" + quoted(*text);
    out += '\n';
    for (const engine::Node* child : node->getChildren()) dumpNode(child, depth + 1, out);
}

}  // namespace

// Widgets draw their texts as renderers, not children, so they answer for their own text.
std::optional<std::string> shownText(const engine::Node* node) {
    if (auto label = dynamic_cast<const engine::Label*>(node)) return label->getString();
    if (auto button = dynamic_cast<const engine::ui::Button*>(node)) {
        std::string title = button->getTitleText();
        if (!title.empty()) return title;
        return std::nullopt;
    }
    if (auto text = dynamic_cast<const engine::ui::Text*>(node)) return text->getString();
    if (auto field = dynamic_cast<const engine::ui::TextField*>(node))
        return field->isShowingPlaceHolder() ? field->getPlaceHolder() : field->getString();
    return std::nullopt;
}

std::vector<engine::Node*> visibleNodesInDrawingOrder(engine::Node* root) {
    std::vector<engine::Node*> out;
    if (root) collect(root, out);
    return out;
}

engine::Node* findFrontNodeByName(engine::Node* root, const std::string& name) {
    auto nodes = visibleNodesInDrawingOrder(root);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if ((*it)->getName() == name) return *it;
    return nullptr;
}

engine::Node* findFrontNodeByText(engine::Node* root, const std::string& text) {
    auto nodes = visibleNodesInDrawingOrder(root);
    engine::Node* containing = nullptr;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        auto shown = shownText(*it);
        if (!shown) continue;
        if (*shown == text) return *it;
        if (!containing && shown->find(text) != std::string::npos) containing = *it;
    }
    return containing;
}

bool isTextShown(engine::Node* root, const std::string& text) {
    for (engine::Node* n : visibleNodesInDrawingOrder(root)) {
        auto shown = shownText(n);
        if (shown && shown->find(text) != std::string::npos) return true;
    }
    return false;
}

std::string dumpTree(engine::Node* root) {
    std::string out;
    if (root) dumpNode(root, 0, out);
    return out;
}

engine::Vec2 worldCentre(const engine::Node* node) {
    engine::Rect box = node->getWorldBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

}  // namespace gridlark
