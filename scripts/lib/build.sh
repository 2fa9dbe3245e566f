# Sourced by the scripts beside it: one way to configure and build a tree.
#
#   build_tree DIR [cmake arguments...] [-- build targets...]
#
# Configures DIR with Ninja (quietly) and builds it, or only the targets
# after "--", on every core.
jobs=$(nproc 2>/dev/null || echo 2)

build_tree() {
  local dir=$1
  shift
  local configure=() targets=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    configure+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  targets=("$@")
  cmake -S . -B "$dir" -G Ninja "${configure[@]}" >/dev/null
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
  else
    cmake --build "$dir" -j "$jobs"
  fi
}

# The same for the WebAssembly build, with emscripten and the page's
# JavaScript libraries in node_modules (both from scripts/install-deps --test):
#
#   build_web_tree DIR [cmake arguments...]
build_web_tree() {
  local dir=$1
  shift
  command -v emcmake >/dev/null && [ -x node_modules/.bin/esbuild ] || {
    echo "emscripten or the page's JavaScript libraries are missing: run scripts/install-deps --test" >&2
    return 1
  }
  emcmake cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}
