# Sourced by the build scripts: compile through ccache when it is installed, with one cache for
# every build of this checkout and of other checkouts beside it. Paths inside the checkout are
# hashed relative to it and the build folder's own path is left out, so a build in another
# folder at the same depth (build/run, build/package) reuses what an earlier one compiled.
ccache_flags=()
if command -v ccache >/dev/null; then
    export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}
    export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
    ccache_flags=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
