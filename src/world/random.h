#pragma once

#include <cstdint>
#include <random>

namespace world {

// The game's one pseudo-random source. The game never seeds it; a test may.
class Random {
public:
    Random() : engine_(std::random_device{}()) {}
    explicit Random(std::uint32_t seed) : engine_(seed) {}

    // A real uniformly drawn from [low, high).
    double real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(engine_); }
    // A whole number uniformly drawn from low to high, both included.
    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    // An index uniformly drawn from 0 to count - 1, for choosing from a list.
    int index(int count) { return integer(0, count - 1); }

private:
    std::mt19937 engine_;
};

}  // namespace world
