#pragma once

#include <functional>
#include <string>

#include "platform/canvas.h"
#include "platform/text.h"
#include "render/text_label.h"

namespace flow {

using render::TextLabel;

using platform::Canvas;
using platform::Font;
using platform::Layer;
using platform::Point;
using platform::render_text;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    // Half-open: the right and bottom edges are outside.
    bool contains(Point p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

// A clickable text label. Its rectangle is fixed at construction.
class Button {
public:
    // Renders the label in color and centers its rectangle on center; the
    // font must outlive the button.
    Button(std::string text, const Font& font, Point center, Rgb color, Rgb hover_color, std::function<void()> action);

    // Draws the label, in hover_color while mouse_pos is inside it.
    void draw(Canvas& canvas, Point mouse_pos) const;
    // Runs action when the point is inside.
    void check_click(Point mouse_pos) const;

    std::string text;
    const Font* font;
    Rgb color;
    Rgb hover_color;
    std::function<void()> action;
    Layer render_text;
    Rect rect;
    // The two looks of the label, each rendered once and kept.
    mutable TextLabel normal_label, hover_label;
};

}  // namespace flow
