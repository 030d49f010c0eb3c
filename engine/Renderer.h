// The drawing interface the node tree draws through. Coordinates are node-space design points;
// the transform maps them to world (design) space; the implementation maps design space to pixels.
#pragma once

#include <cstddef>

#include "engine/Types.h"

namespace engine {

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void fillRect(const Rect& rect, const AffineTransform& nodeToWorld, const Color4F& color) = 0;
};

}  // namespace engine
