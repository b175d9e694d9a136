#!/bin/sh
# Runs a program built by emscripten under node, as CMake's configure checks do. The flag
# emcmake passes by default (--experimental-wasm-threads) is one that node 20 refuses.
NODE_PATH=/usr/share/nodejs exec node --no-experimental-fetch "$@"
