#include "flow/button.h"

#include <utility>

namespace flow {

using pixels::blend;
using pixels::Canvas;
using pixels::Layer;
using pixels::Point;
using platform::Font;
using platform::render_text;

Button::Button(std::string text_, const Font& font_, Point center, Rgb color_, Rgb hover_color_,
               std::function<void()> action_)
    : text(std::move(text_)),
      font(&font_),
      color(color_),
      hover_color(hover_color_),
      action(std::move(action_)),
      render_text(platform::render_text(font_, text, color_)) {
    // The label's size does not depend on its color, so this rectangle also
    // fits the hover rendering.
    int w = render_text.width();
    int h = render_text.height();
    rect = {static_cast<int>(center.x) - w / 2, static_cast<int>(center.y) - h / 2, w, h};
}

void Button::draw(Canvas& canvas, Point mouse_pos) const {
    const Layer& label = rect.contains(mouse_pos) ? hover_label.render(*font, text, hover_color)
                                                  : normal_label.render(*font, text, color);
    blend(canvas, label, rect.x, rect.y);
}

void Button::check_click(Point mouse_pos) const {
    if (rect.contains(mouse_pos)) action();
}

}  // namespace flow
