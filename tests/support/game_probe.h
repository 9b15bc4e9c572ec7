#pragma once

// The tests' one way into a game's parts: the rules' fields to arrange a
// scene and to compare whole states, the view's to look at what was drawn
// and how it is laid out, the platform to feed it events, and whether the
// effects loaded. The game itself offers only its operations.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flow/game.h"

namespace flow {

struct GameProbe {
    struct RulesFields {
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
        platform::Font& font;
        platform::Font& big;
        platform::Font& huge;
        render::Layout& layout;
        platform::Image& menu_bg;
        std::vector<render::ConfettiParticle>& confetti_parts;
        // Each screen's lines and buttons, by screen state.
        std::array<View::Screen, SCREEN_COUNT>& screens;
        // The status line's glyphs and label.
        View::Labels& labels;
        // Off, every frame is drawn whole: the reference partial frames match.
        bool& partial_redraw;
        render::Damage& damage;
    };

    static RulesFields rules(Rules& r) {
        return {r.grid_,   r.pellets_, r.power_pellets_, r.initial_pellets_, r.initial_power_pellets_, r.player_,
                r.ghosts_, r.state_,   r.mode_timer_,    r.ghost_mode_,      r.cheat_buffer_,          r.rng_};
    }
    static ViewFields view(View& v) {
        return {v.screen_,         v.font_,    v.big_,    v.huge_,           v.layout_, v.menu_bg_,
                v.confetti_parts_, v.screens_, v.labels_, v.partial_redraw_, v.damage_};
    }
    static RulesFields rules(Game& g) { return rules(g.rules_); }
    static ViewFields view(Game& g) { return view(g.view_); }
    static platform::Platform& platform(Game& g) { return g.platform_; }
    // A test that only reads may hold its game const.
    static RulesFields rules(const Game& g) { return rules(const_cast<Game&>(g)); }
    static ViewFields view(const Game& g) { return view(const_cast<Game&>(g)); }
    // Whether the cue's effect loaded.
    static bool loaded(const Game& g, Cue cue) { return g.effects_[static_cast<std::size_t>(cue)].has_value(); }
    // The effects by cue, to arrange a game without some.
    static std::array<std::optional<platform::Sound>, CUE_COUNT>& effects(Game& g) { return g.effects_; }
};

}  // namespace flow

inline flow::GameProbe::RulesFields rules_of(flow::Game& g) { return flow::GameProbe::rules(g); }
inline flow::GameProbe::ViewFields view_of(flow::Game& g) { return flow::GameProbe::view(g); }
inline flow::GameProbe::RulesFields rules_of(const flow::Game& g) { return flow::GameProbe::rules(g); }
inline flow::GameProbe::ViewFields view_of(const flow::Game& g) { return flow::GameProbe::view(g); }
inline platform::Platform& platform_of(flow::Game& g) { return flow::GameProbe::platform(g); }
// A screen's buttons and lines of text.
inline std::vector<flow::Button>& buttons_of(const flow::Game& g, flow::ScreenState s) {
    return flow::GameProbe::view(g).screens[static_cast<std::size_t>(s)].buttons;
}
inline std::vector<render::TextLine>& texts_of(const flow::Game& g, flow::ScreenState s) {
    return flow::GameProbe::view(g).screens[static_cast<std::size_t>(s)].texts;
}
