# Sourced by the build scripts: `launcher`, the compiler launcher for CMake (empty without ccache),
# and the settings under which ccache's results stay right and are shared between checkouts.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  # Precompiled headers are only cacheable with these sloppinesses, and then the preprocessor's
  # output no longer tells a header's #defines apart: a header whose change was only in its
  # #defines got an old precompiled header back. The depend mode keys every result on the
  # contents of the files the compiler read instead.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_DEPEND=1
  # Paths relative to the checkout, so that another clone of the same tree (CI's) finds the
  # same results.
  export CCACHE_BASEDIR=$PWD
  export CCACHE_NOHASHDIR=1
fi
