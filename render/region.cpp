#include "render/region.h"

#include <algorithm>
#include <cmath>

#include "platform/damage.h"

namespace render {

namespace {

// Damage in pieces over more than this share of the screen is cheaper to draw as the one box
// around them than piece by piece.
constexpr long kOneBoxPercent = 50;
// More pieces than this are drawn as the box around them.
constexpr std::size_t kMaxPieces = 256;

// Adds what of the rectangle the list does not cover yet, keeping the list disjoint.
void addDisjoint(std::vector<PixelRect>& list, PixelRect rect) {
    if (rect.isEmpty()) {
        return;
    }
    if (std::none_of(list.begin(), list.end(),
                     [rect](PixelRect r) { return r.intersects(rect); })) {
        list.push_back(rect);  // the usual case: a cell far from the others
        return;
    }
    std::vector<PixelRect> pieces{rect};
    std::vector<PixelRect> rest;
    for (const PixelRect& taken : list) {
        rest.clear();
        for (const PixelRect& piece : pieces) {
            subtract(piece, taken, rest);
        }
        pieces.swap(rest);
        if (pieces.empty()) {
            return;
        }
    }
    list.insert(list.end(), pieces.begin(), pieces.end());
}

PixelRect boxAround(const std::vector<PixelRect>& list) {
    PixelRect box = list.front();
    for (const PixelRect& r : list) {
        box = {std::min(box.x0, r.x0), std::min(box.y0, r.y0), std::max(box.x1, r.x1),
               std::max(box.y1, r.y1)};
    }
    return box;
}

long areaOf(const std::vector<PixelRect>& list) {
    long area = 0;
    for (const PixelRect& r : list) {
        area += r.area();
    }
    return area;
}

// The whole device pixels a rectangle of points touches: anything drawn inside it changes only
// these. Rounded outward, they hold every pixel whose centre the rectangle holds with half a
// pixel to spare, more than the renderer's own rounding of the same edges can differ by.
PixelRect toPixels(ui::Rect r, float s, PixelRect screen) {
    const float x0 = std::floor(r.x * s);
    const float y0 = std::floor(r.y * s);
    const float x1 = std::ceil((r.x + r.width) * s);
    const float y1 = std::ceil((r.y + r.height) * s);
    if (!(x0 < x1 && y0 < y1)) {
        return {};
    }
    const auto clamp = [](float v, int low, int high) {
        return static_cast<int>(
            std::fmin(std::fmax(v, static_cast<float>(low)), static_cast<float>(high)));
    };
    return {clamp(x0, screen.x0, screen.x1), clamp(y0, screen.y0, screen.y1),
            clamp(x1, screen.x0, screen.x1), clamp(y1, screen.y0, screen.y1)};
}

}  // namespace

std::vector<PixelRect> Region::changed() const {
    std::vector<PixelRect> all = redraw;
    all.insert(all.end(), overlay.begin(), overlay.end());
    return all;
}

void Region::redrawAlso(PixelRect rect) {
    std::vector<PixelRect> kept;
    for (const PixelRect& r : overlay) {
        subtract(r, rect, kept);
    }
    overlay.swap(kept);
    addDisjoint(redraw, rect);
}

void subtract(PixelRect piece, PixelRect cut, std::vector<PixelRect>& out) {
    if (!piece.intersects(cut)) {
        out.push_back(piece);
        return;
    }
    if (piece.y0 < cut.y0) {
        out.push_back({piece.x0, piece.y0, piece.x1, cut.y0});
    }
    if (cut.y1 < piece.y1) {
        out.push_back({piece.x0, cut.y1, piece.x1, piece.y1});
    }
    const int top = std::max(piece.y0, cut.y0);
    const int bottom = std::min(piece.y1, cut.y1);
    if (piece.x0 < cut.x0) {
        out.push_back({piece.x0, top, cut.x0, bottom});
    }
    if (cut.x1 < piece.x1) {
        out.push_back({cut.x1, top, piece.x1, bottom});
    }
}

Region wholeScreen(int width, int height) {
    return {{PixelRect{0, 0, width, height}}, {}};
}

Region regionOf(const ui::Damage& damage, float scale, int width, int height) {
    const PixelRect screen{0, 0, width, height};
    if (damage.isAll()) {
        return wholeScreen(width, height);
    }
    Region region;
    for (const ui::Rect& r : damage.rects()) {
        addDisjoint(region.redraw, toPixels(r, scale, screen));
    }
    if (region.redraw.size() > kMaxPieces) {
        region.redraw.assign(1, boxAround(region.redraw));
    }
    if (region.redraw.size() > 1 && areaOf(region.redraw) * 100 > screen.area() * kOneBoxPercent) {
        region.redraw.assign(1, boxAround(region.redraw));
    }
    if (damage.hasAlert()) {
        // Over what is on screen already, the alert only needs its dimming and panel.
        region.overlay.push_back(screen);
        for (const PixelRect& r : region.redraw) {
            std::vector<PixelRect> kept;
            for (const PixelRect& piece : region.overlay) {
                subtract(piece, r, kept);
            }
            region.overlay.swap(kept);
        }
    }
    return region;
}

}  // namespace render
