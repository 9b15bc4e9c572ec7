#pragma once

#include <functional>
#include <string>

#include "pixels/canvas.h"
#include "platform/text/text.h"
#include "render/text_label.h"

namespace flow {

using render::TextLabel;

using pixels::Canvas;
using pixels::Layer;
using pixels::PixelRect;
using pixels::Point;
using platform::Font;
using platform::render_text;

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
    PixelRect rect;
    // The two looks of the label, each rendered once and kept.
    mutable TextLabel normal_label, hover_label;
};

}  // namespace flow
