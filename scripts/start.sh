#!/usr/bin/env bash
# Sets up, builds and starts the editor on the bundled sample project.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build
exec build/program/leafwright "$PWD/samples/Sample Book/Sample Book.lwr"
