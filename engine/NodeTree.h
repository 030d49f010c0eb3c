// Reading the visible node tree: the dump of what the screen holds, and the finders that scripts
// use to tap a node or a text and to check which texts are shown.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

// The text a node shows: a label's or text widget's string, a button's title, a text field's
// text (its placeholder while empty). Nothing when it shows none.
std::optional<std::string> shownText(const Node* node);

// "Visible" below means what a person sees: a node that is shown, drawn with some opacity, and not
// hidden entirely by a clipping container around it.

// Every visible node under root (root included), in drawing order: the last is the front-most.
std::vector<Node*> visibleNodesInDrawingOrder(Node* root);

// The front-most visible node with the name, or null.
Node* findFrontNodeByName(Node* root, const std::string& name);

// The front-most visible node showing exactly `text`, or failing that containing it, or null.
Node* findFrontNodeByText(Node* root, const std::string& text);

// True when a visible node shows a text that contains `text`.
bool isTextShown(Node* root, const std::string& text);

// One line per visible node, indented two spaces per level:
//   Label name="title" tag=-1 box=(190,280,100,22) text="Gridlark"
// box is the world bounding box in design points (x, y of the lower left corner, width, height).
std::string dumpTree(Node* root);

// The centre of the node's world bounding box.
Vec2 worldCentre(const Node* node);

}  // namespace engine
