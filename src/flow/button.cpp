/*
 * Turns a mouse position into a label's look or an action. The constructor measures the rendered
 * label once, and that one rectangle then serves drawing, hovering and clicking, so the area that
 * lights up is the area that responds. A click only reports its action; the caller has to carry it
 * out.
 */
#include "flow/button.h"

#include <utility>

namespace flow {

const char* name(Action action) {
    switch (action) {
        case Action::StartGame: return "start game";
        case Action::QuitGame: return "quit game";
        case Action::ResumeGame: return "resume game";
        case Action::GoToMenu: return "go to menu";
    }
    return "?";
}

// The image is rendered from the member text, because text_ has been moved from by then; text must
// stay declared before image.
Button::Button(std::string text_, const platform::Font& font_, pixels::Point center, Rgb color_, Rgb hover_color_,
               Action action_)
    : text(std::move(text_)),
      font(&font_),
      color(color_),
      hover_color(hover_color_),
      action(action_),
      image(platform::render_text(font_, text, color_)) {
    // The label's size does not depend on its color, so this rectangle also
    // fits the hover rendering.
    const int w = image.width();
    const int h = image.height();
    rect = {static_cast<int>(center.x) - w / 2, static_cast<int>(center.y) - h / 2, w, h};
}

void Button::draw(pixels::Canvas& canvas, pixels::Point mouse_pos) const {
    const pixels::Layer& label = rect.contains(mouse_pos) ? hover_label.render(*font, text, hover_color)
                                                          : normal_label.render(*font, text, color);
    pixels::blend(canvas, label, rect.x, rect.y);
}

std::optional<Action> Button::click(pixels::Point mouse_pos) const {
    if (rect.contains(mouse_pos)) return action;
    return std::nullopt;
}

}  // namespace flow
