#include "flow/game.h"
