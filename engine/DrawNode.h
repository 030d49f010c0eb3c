// Shapes drawn in the node's space: lines, segments, dots, circles, rectangles and polygons.
// Shapes accumulate until clear(); the node's displayed opacity fades them all.
#pragma once

#include <vector>

#include "engine/Node.h"

namespace engine {

// Positions and sizes are in node space, so moving the node moves the picture without recording it
// again. Point arrays are copied, so the caller may free its own after the call.
class DrawNode : public Node {
public:
    static DrawNode* create(float defaultLineWidth = 1);
    bool init(float defaultLineWidth);

    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);           // default line width
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);  // round ends
    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    void drawPoint(const Vec2& pos, float pointSize, const Color4F& color);
    // The segment count is ignored here.
    void drawCircle(const Vec2& centre, float radius, float angle, unsigned segments, bool drawLineToCenter,
                    const Color4F& color);
    void drawSolidCircle(const Vec2& centre, float radius, float angle, unsigned segments, const Color4F& color);
    void drawSolidCircle(const Vec2& centre, float radius, float angle, unsigned segments, float scaleX, float scaleY,
                         const Color4F& color);
    // The two points are opposite corners, not a corner and a size.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // Fewer than two points record nothing; the solid version needs three.
    void drawPoly(const Vec2* points, unsigned count, bool closed, const Color4F& color);
    void drawSolidPoly(const Vec2* points, unsigned count, const Color4F& color);
    // A border width of zero or less leaves just the fill.
    void drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth, const Color4F& border);
    void drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void clear();
    // Affects lines, circles, rectangles and polygon outlines added afterwards; recorded shapes
    // keep the width they were given.
    void setLineWidth(float w) { lineWidth_ = w; }
    float getLineWidth() const { return lineWidth_; }
    // Counts recorded shapes, not calls: a polygon with a border adds two, and so does a circle
    // with its spoke.
    size_t getShapeCount() const { return shapes_.size(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    std::string describe() const override { return "DrawNode"; }

private:
    // The drawing methods fill this with braces in the order kind, colour, width, radius, so
    // moving a field changes what they set.
    struct Shape {
        enum Kind { LINE, DOT, RING, POLY_FILL, POLY_STROKE } kind;
        Color4F color;
        float width = 0;     // line width; for DOT and RING the radius goes in radius
        float radius = 0;
        size_t first = 0, count = 0;  // into points_
        bool closed = false;
    };
    void addPoints(const Vec2* pts, size_t n, Shape s);

    std::vector<Shape> shapes_;
    // The points of all shapes, end to end. Removing some from the middle would put the first
    // index of later shapes out of step.
    std::vector<Vec2> points_;
    float lineWidth_ = 1;
};

}  // namespace engine
