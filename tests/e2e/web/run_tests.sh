#!/usr/bin/env bash
# Runs the browser end-to-end tests against a web build: run_tests.sh [BUILD_WEB_DIR]
# (default build-web/web, which ./run web makes). Exits non-zero when a test fails.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
web_dir="$(realpath "${1:-$here/../../../build-web/web}")"
if [ ! -f "$web_dir/vorlane.wasm" ]; then
    echo "run_tests.sh: no web build in $web_dir (./run web builds it)" >&2
    exit 1
fi
bash "$here/install.sh"
cd "$here"
VORLANE_WEB_DIR="$web_dir" node --test --test-concurrency=1 ./*.test.mjs
