#pragma once

#include "ghosts/ghost.h"
#include "platform/canvas.h"
#include "render/layout.h"
#include "world/player.h"

// The heroine around her position, in her normal or powered look.
void draw_player(Canvas& surf, const Player& player, const Layout& layout);

// A ghost on its tile: head, body, eyes; the same look in every mode.
void draw_ghost(Canvas& surf, const Ghost& ghost, const Layout& layout);
