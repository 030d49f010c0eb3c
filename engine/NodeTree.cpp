#include "engine/NodeTree.h"

#include <algorithm>
#include <cstdio>

#include "engine/ClippingNode.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace engine {
namespace {

// The part of the screen that the clipping containers around a node leave open; none = no limit.
using Clip = std::optional<engine::Rect>;

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    if (a.size.width <= 0 || a.size.height <= 0) return b.containsPoint(a.origin);  // a point-like node
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

engine::Rect intersection(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// What the node lets its children show in: a clipping widget its own box, a clipping node its
// stencil's box (a stencil without a size, a drawn shape, is not judged).
Clip clipForChildren(const engine::Node* node, const Clip& clip) {
    engine::Rect own;
    if (auto widget = dynamic_cast<const engine::ui::Widget*>(node); widget && widget->clipsChildren()) {
        own = node->getWorldBoundingBox();
    } else if (auto clipper = dynamic_cast<const engine::ClippingNode*>(node);
               clipper && clipper->getStencil() && !clipper->isInverted() &&
               clipper->getStencil()->getContentSize().width > 0) {
        own = node->getNodeToWorldTransform().applyToRect(clipper->getStencil()->getBoundingBox());
    } else {
        return clip;
    }
    return clip ? intersection(*clip, own) : own;
}

// A person sees a node that is drawn with some opacity and not hidden by a clipping container.
bool isSeen(const engine::Node* node, const Clip& clip) {
    if (node->getDisplayedOpacity() == 0) return false;
    return !clip || overlaps(node->getWorldBoundingBox(), *clip);
}

void collect(engine::Node* node, std::vector<engine::Node*>& out, const Clip& clip) {
    if (!node->isVisible()) return;
    const Clip inner = clipForChildren(node, clip);
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collect(children[i], out, inner);
    if (isSeen(node, clip)) out.push_back(node);
    for (; i < children.size(); ++i) collect(children[i], out, inner);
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

// A node nobody sees is left out; its children still show (at its depth) when they are seen.
void dumpNode(const engine::Node* node, int depth, const Clip& clip, std::string& out) {
    if (!node->isVisible()) return;
    const Clip inner = clipForChildren(node, clip);
    if (isSeen(node, clip)) {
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
        ++depth;
    }
    for (const engine::Node* child : node->getChildren()) dumpNode(child, depth, inner, out);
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
    if (root) collect(root, out, std::nullopt);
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
    if (root) dumpNode(root, 0, std::nullopt, out);
    return out;
}

engine::Vec2 worldCentre(const engine::Node* node) {
    engine::Rect box = node->getWorldBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

}  // namespace engine
