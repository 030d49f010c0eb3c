/*
 * Records shapes first and draws them later. Each drawing method packs its input into a Shape and
 * appends the points to one shared array, and draw() walks the shapes in the order they were
 * added, making one renderer call for each. Circles are kept as a centre and a radius, while
 * unevenly scaled ones are turned into polygons. Nothing is used up by drawing, so the same shapes
 * appear each frame until clear().
 */
#include "engine/DrawNode.h"

#include <cmath>

#include "engine/Renderer.h"

namespace engine {

DrawNode* DrawNode::create(float defaultLineWidth) { return createWithInit<DrawNode>(defaultLineWidth); }

bool DrawNode::init(float defaultLineWidth) {
    Node::init();
    lineWidth_ = defaultLineWidth;
    return true;
}

void DrawNode::addPoints(const Vec2* pts, size_t n, Shape s) {
    // An index is stored instead of a pointer, because the array may move when it grows. With 4
    // points held, a line gets first 4 and count 2, and the next shape starts at 6.
    s.first = points_.size();
    s.count = n;
    points_.insert(points_.end(), pts, pts + n);
    shapes_.push_back(s);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    Vec2 pts[2] = {from, to};
    addPoints(pts, 2, {Shape::LINE, color, lineWidth_});
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    Vec2 pts[2] = {from, to};
    addPoints(pts, 2, {Shape::LINE, color, radius * 2});
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    addPoints(&pos, 1, {Shape::DOT, color, 0, radius});
}

void DrawNode::drawPoint(const Vec2& pos, float pointSize, const Color4F& color) {
    // A point is a square centred on pos: size 4 at (10, 10) covers (8, 8) to (12, 12).
    drawSolidRect(pos - Vec2(pointSize / 2, pointSize / 2), pos + Vec2(pointSize / 2, pointSize / 2), color);
}

void DrawNode::drawCircle(const Vec2& centre, float radius, float angle, unsigned, bool drawLineToCenter,
                          const Color4F& color) {
    addPoints(&centre, 1, {Shape::RING, color, lineWidth_, radius});
    // The angle, in radians, matters only for this spoke, which is recorded as a second shape.
    if (drawLineToCenter)
        drawLine(centre, centre + Vec2(radius * std::cos(angle), radius * std::sin(angle)), color);
}

void DrawNode::drawSolidCircle(const Vec2& centre, float radius, float angle, unsigned segments, const Color4F& color) {
    drawSolidCircle(centre, radius, angle, segments, 1, 1, color);
}

// An ellipse when scaled unevenly: traced as a polygon fine enough to look round.
void DrawNode::drawSolidCircle(const Vec2& centre, float radius, float angle, unsigned segments, float scaleX,
                               float scaleY, const Color4F& color) {
    // Even scaling leaves a true circle, so the renderer's circle call serves and the angle and
    // segment count have no effect.
    if (scaleX == scaleY) {
        addPoints(&centre, 1, {Shape::DOT, color, 0, radius * scaleX});
        return;
    }
    // Smaller requests are raised to 48 corners, a step of 7.5 degrees; the angle only shifts
    // where the first corner falls.
    unsigned n = std::max(segments, 48u);
    std::vector<Vec2> pts(n);
    for (unsigned i = 0; i < n; ++i) {
        float t = angle + float(2 * M_PI) * float(i) / float(n);
        pts[i] = centre + Vec2(radius * scaleX * std::cos(t), radius * scaleY * std::sin(t));
    }
    drawSolidPoly(pts.data(), n, color);
}

void DrawNode::drawRect(const Vec2& o, const Vec2& d, const Color4F& color) {
    // Corners run round the rectangle so the outline does not cross itself: (0, 0) and (4, 2) give
    // (0, 0), (4, 0), (4, 2), (0, 2).
    Vec2 pts[4] = {o, Vec2(d.x, o.y), d, Vec2(o.x, d.y)};
    drawPoly(pts, 4, true, color);
}

void DrawNode::drawSolidRect(const Vec2& o, const Vec2& d, const Color4F& color) {
    Vec2 pts[4] = {o, Vec2(d.x, o.y), d, Vec2(o.x, d.y)};
    drawSolidPoly(pts, 4, color);
}

void DrawNode::drawPoly(const Vec2* pts, unsigned count, bool closed, const Color4F& color) {
    if (!pts || count < 2) return;
    Shape s{Shape::POLY_STROKE, color, lineWidth_};
    s.closed = closed;
    addPoints(pts, count, s);
}

void DrawNode::drawSolidPoly(const Vec2* pts, unsigned count, const Color4F& color) {
    if (!pts || count < 3) return;
    addPoints(pts, count, {Shape::POLY_FILL, color});
}

void DrawNode::drawPolygon(const Vec2* pts, int count, const Color4F& fill, float borderWidth, const Color4F& border) {
    // Also turns away negative counts, which would become huge in the unsigned conversions below.
    if (!pts || count < 3) return;
    drawSolidPoly(pts, unsigned(count), fill);
    if (borderWidth > 0) {
        Shape s{Shape::POLY_STROKE, border, borderWidth};
        s.closed = true;
        // Added after the fill, so the border is drawn second.
        addPoints(pts, size_t(count), s);
    }
}

void DrawNode::drawTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    Vec2 pts[3] = {a, b, c};
    drawSolidPoly(pts, 3, color);
}

void DrawNode::clear() {
    // Both lists must empty together, since shapes index into the points.
    shapes_.clear();
    points_.clear();
}

void DrawNode::draw(Renderer& r, const AffineTransform& xf) {
    float fade = getDisplayedOpacity() / 255.f;
    for (const Shape& s : shapes_) {
        // The fade goes into a copy, so a later opacity change starts from the recorded colour:
        // alpha 0.5 at opacity 51 is drawn with 0.1.
        Color4F c(s.color.r, s.color.g, s.color.b, s.color.a * fade);
        const Vec2* p = points_.data() + s.first;
        switch (s.kind) {
            case Shape::LINE: r.drawLine(p[0], p[1], s.width, xf, c); break;
            case Shape::DOT: r.fillCircle(p[0], s.radius, xf, c); break;
            case Shape::RING: r.strokeCircle(p[0], s.radius, s.width, xf, c); break;
            case Shape::POLY_FILL: r.fillPolygon(p, s.count, xf, c); break;
            case Shape::POLY_STROKE: r.strokePolygon(p, s.count, s.closed, s.width, xf, c); break;
        }
    }
}

}  // namespace engine
