#pragma once

// The tests' one way into a game's parts: the rules' fields to arrange a
// scene and to compare whole states, the view's to look at what was drawn
// and how it is laid out, the platform to feed it events, and the effects
// to count their cues. The game itself offers only its operations.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flow/game.h"

namespace flow {

struct GameProbe {
    struct RulesFields {
        int& cols;
        int& rows;
        world::Grid& grid;
        world::TileSet& pellets;
        world::TileSet& power_pellets;
        std::optional<world::TileSet>& initial_pellets;
        std::optional<world::TileSet>& initial_power_pellets;
        world::Player& player;
        std::vector<ghosts::Ghost>& ghosts;
        ScreenState& state;
        double& mode_timer;
        ghosts::GhostMode& ghost_mode;
        std::u32string& cheat_buffer;
        world::Random& rng;
    };

    struct ViewFields {
        pixels::Canvas& screen;
        int& width;
        int& height;
        platform::Font& font;
        platform::Font& big;
        platform::Font& huge;
        render::Layout& layout;
        platform::Image& menu_bg;
        std::vector<render::ConfettiParticle>& confetti_parts;
        std::vector<Button>& menu_buttons;
        std::vector<Button>& pause_buttons;
        std::vector<Button>& gameover_buttons;
        std::vector<Button>& victory_buttons;
        std::vector<render::TextLine>& menu_texts;
        std::vector<render::TextLine>& pause_texts;
        std::vector<render::TextLine>& gameover_texts;
        std::vector<render::TextLine>& victory_texts;
        // The status line's glyphs and label.
        View::Labels& labels;
        // Off, every frame is drawn whole: the reference partial frames match.
        bool& partial_redraw;
        render::Damage& damage;
    };

    struct SoundFields {
        std::optional<platform::Sound>& eat;
        std::optional<platform::Sound>& power;
        std::optional<platform::Sound>& ghost;
        std::optional<platform::Sound>& hit;
        std::optional<platform::Sound>& win;
        std::optional<platform::Sound>& click;
    };

    static RulesFields rules(Rules& r) {
        return {r.cols_,
                r.rows_,
                r.grid_,
                r.pellets_,
                r.power_pellets_,
                r.initial_pellets_,
                r.initial_power_pellets_,
                r.player_,
                r.ghosts_,
                r.state_,
                r.mode_timer_,
                r.ghost_mode_,
                r.cheat_buffer_,
                r.rng_};
    }
    static ViewFields view(View& v) {
        return {v.screen_,
                v.width_,
                v.height_,
                v.font_,
                v.big_,
                v.huge_,
                v.layout_,
                v.menu_bg_,
                v.confetti_parts_,
                v.menu_buttons_,
                v.pause_buttons_,
                v.gameover_buttons_,
                v.victory_buttons_,
                v.menu_texts_,
                v.pause_texts_,
                v.gameover_texts_,
                v.victory_texts_,
                v.labels_,
                v.partial_redraw_,
                v.damage_};
    }
    static RulesFields rules(Game& g) { return rules(g.rules_); }
    static ViewFields view(Game& g) { return view(g.view_); }
    static platform::Platform& platform(Game& g) { return g.platform_; }
    // A test that only reads may hold its game const.
    static RulesFields rules(const Game& g) { return rules(const_cast<Game&>(g)); }
    static ViewFields view(const Game& g) { return view(const_cast<Game&>(g)); }
    static SoundFields sounds(const Game& g) { return sounds(const_cast<Game&>(g)); }
    static SoundFields sounds(Game& g) {
        Game::Sounds& s = g.sounds_;
        return {s.eat, s.power, s.ghost, s.hit, s.win, s.click};
    }
};

}  // namespace flow

inline flow::GameProbe::RulesFields rules_of(flow::Game& g) { return flow::GameProbe::rules(g); }
inline flow::GameProbe::ViewFields view_of(flow::Game& g) { return flow::GameProbe::view(g); }
inline flow::GameProbe::RulesFields rules_of(const flow::Game& g) { return flow::GameProbe::rules(g); }
inline flow::GameProbe::ViewFields view_of(const flow::Game& g) { return flow::GameProbe::view(g); }
inline platform::Platform& platform_of(flow::Game& g) { return flow::GameProbe::platform(g); }
inline flow::GameProbe::SoundFields sounds_of(const flow::Game& g) { return flow::GameProbe::sounds(g); }
