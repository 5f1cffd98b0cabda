#!/usr/bin/env bash
# Sets up, builds and starts the editor on the bundled sample project.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build
# The sample project names its photos by full path, so it is made on this machine.
sample="$PWD/build/sample/Sample Book.lwr"
[[ -f $sample ]] || build/tools/lw_sample samples/photos "$sample"
exec build/program/leafwright "$sample"
