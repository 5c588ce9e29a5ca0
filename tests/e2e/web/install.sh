#!/usr/bin/env bash
# Installs playwright-core (the pinned version in package.json) for the browser tests and the
# browser benchmark. No browser is downloaded: they drive Debian's chromium.
set -euo pipefail
cd "$(dirname "$0")"
wanted=$(node -p "require('./package.json').dependencies['playwright-core']")
installed=$(node -p "try { require('./node_modules/playwright-core/package.json').version } catch { '' }")
if [ "$wanted" != "$installed" ]; then
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error >&2
fi
