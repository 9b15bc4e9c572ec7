#include "ghosts/ghost.h"
