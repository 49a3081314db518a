# The Debian packages the build, the tests and ./run need, and their installer. Sourced by
# ./test and ./run, so both install from one list.

radiz_packages=(
    cmake ninja-build g++ ccache pkg-config lld
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libgl-dev
    zlib1g-dev libsqlite3-dev libcurl4-openssl-dev libzip-dev
    libavcodec-dev libavformat-dev libavutil-dev libswresample-dev libswscale-dev libavfilter-dev
    libspeex-dev libsdl2-dev libsdl2-mixer-dev libjpeg-dev libcpp-httplib-dev
    libsodium-dev
    fonts-wqy-microhei poppler-utils
    fonts-arphic-uming fonts-arphic-ukai fonts-liberation2 fonts-dejavu-core
)

# Installs the packages of the list, and those named as arguments, that are missing (apt-get
# update once, then one install).
radiz_install_missing_packages()
{
    local missing=() p sudo=""
    for p in "${radiz_packages[@]}" "$@"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}

# The compiler cache of the user, shared by every clone of the tree: paths under the clone's
# root are hashed relative to it and the working folder is left out of the hash, so a fresh
# clone (CI's, right after a session) reuses the objects of an unchanged file. The build never
# depends on the cache: without ccache, the compiler runs directly.
radiz_compiler_cache_env()
{
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
    export CCACHE_BASEDIR="$PWD"
    export CCACHE_NOHASHDIR=1
    # Both builds of a tree, and the trees of the branches being worked on, must fit together:
    # at ccache's default of 5 GB the second build pushes the first one's objects out.
    export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
    # A unit that reads a precompiled header (some 200 MB) makes ccache hash it; the inode cache
    # keeps the digest of a file that has not changed since, so it is hashed once a build.
    export CCACHE_INODECACHE=true
}
