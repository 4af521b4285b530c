#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zyntrel developers
# SPDX-License-Identifier: MIT
#
# Builds the Debian package into build/: zyntrel_VERSION-REVISION_amd64.deb.
# Install it with: sudo apt-get install ./build/zyntrel_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh normal
(cd build && cpack -G DEB)
ls build/zyntrel_*.deb
