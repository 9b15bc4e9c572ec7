#!/usr/bin/env bash
# Sets everything up and starts the game with assets/ as its working directory.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cd assets
exec ../build/plumtide
