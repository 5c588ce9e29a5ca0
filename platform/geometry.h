#pragma once

namespace ui {

// A position in points; y grows downwards.
struct Point {
    float x = 0;
    float y = 0;
    friend bool operator==(Point, Point) = default;
};

struct Size {
    float width = 0;
    float height = 0;
    friend bool operator==(Size, Size) = default;
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Point center() const { return {x + width / 2, y + height / 2}; }
    Size size() const { return {width, height}; }
    // Half-open, so neighbouring rectangles never both claim a point.
    bool contains(Point p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    friend bool operator==(Rect, Rect) = default;
};

// The only transforms this program needs: a scale about a view's centre.
struct Transform {
    float sx = 1;
    float sy = 1;

    static Transform makeScale(float x, float y) { return {x, y}; }
    Transform scaled(float x, float y) const { return {sx * x, sy * y}; }
    friend bool operator==(Transform, Transform) = default;
};

}  // namespace ui
