#pragma once

#include <optional>
#include <string>

#include "pixels/canvas.h"
#include "platform/text/text.h"
#include "render/text_label.h"

namespace flow {

// What a button does, for the loop to carry out: the click says which, the
// loop switches on it.
enum class Action { StartGame, QuitGame, ResumeGame, GoToMenu };

// "start game", "quit game", "resume game" or "go to menu".
const char* name(Action action);

// A clickable text label. Its rectangle is fixed at construction.
class Button {
public:
    // Renders the label in color and centers its rectangle on center; the
    // font must outlive the button.
    Button(std::string text, const platform::Font& font, pixels::Point center, Rgb color, Rgb hover_color,
           Action action);

    // Draws the label, in hover_color while mouse_pos is inside it.
    void draw(pixels::Canvas& canvas, pixels::Point mouse_pos) const;
    // The action when the point is inside, else nothing.
    std::optional<Action> click(pixels::Point mouse_pos) const;

    std::string text;
    const platform::Font* font;
    Rgb color;
    Rgb hover_color;
    Action action;
    // The label as rendered in its own color, whose size is the rectangle's.
    pixels::Layer image;
    pixels::PixelRect rect;
    // The two looks of the label, each rendered once and kept.
    mutable render::TextLabel normal_label, hover_label;
};

}  // namespace flow
