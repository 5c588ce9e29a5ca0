#!/usr/bin/env bash
# Draws docs/screen.png, the picture of the screen near the top of the README, by playing
# tools/readme_screen.replay with the replay driver at two pixels per point.
#   tools/make_readme_picture.sh [path/to/vorlane]      (default: build/vorlane)
set -euo pipefail
cd "$(dirname "$0")/.."
vorlane=${1:-build/vorlane}
mkdir -p docs
"$vorlane" --replay tools/readme_screen.replay --scale 2
