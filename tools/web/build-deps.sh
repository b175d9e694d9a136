#!/usr/bin/env bash
# Builds the libraries of the web build from Debian's own source packages at the versions in
# deps.txt: static libraries and headers in a folder outside the clone,
#   ${VELMORA_WEB_CACHE:-/var/cache/velmora-web}/<key of the versions and of this recipe>
# (~/.cache/velmora-web when /var/cache cannot be written).
# A later run finds the folder complete and builds nothing. Prints the folder on standard
# output; progress goes to standard error.
#
# The sources come through apt with a deb-src entry for the Debian mirrors already configured,
# kept in a temporary apt configuration of its own (the system's sources and lists are never
# changed) and removed on every exit.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache_root=${VELMORA_WEB_CACHE:-/var/cache/velmora-web}
# Without the right to write there (not root), the user's own cache holds them.
if [ -z "${VELMORA_WEB_CACHE:-}" ] && ! mkdir -p "$cache_root" 2>/dev/null; then
  cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/velmora-web
fi
jobs=${VELMORA_WEB_JOBS:-4}
export NODE_PATH=/usr/share/nodejs

key=$({ cat "$here/deps.txt" "$here/build-deps.sh" "$here/sqlite/CMakeLists.txt" "$here/zlib/CMakeLists.txt"; emcc --version | head -n 1; } |
  sha256sum | cut -c1-16)
prefix=$cache_root/$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache_root"
# Two builds at once would write the same folder: the second waits and then finds it done.
exec 9>"$cache_root/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work=$(mktemp -d "$cache_root/.work-XXXXXX")
step=""
finish() {
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "web dependencies: failed at ${step:-the start}" >&2
    if [ -n "$step" ] && [ -f "$work/logs/$step.log" ]; then
      cp "$work/logs/$step.log" "$cache_root/last-failure.log"
      tail -n 30 "$work/logs/$step.log" >&2
      echo "(the whole log: $cache_root/last-failure.log)" >&2
    fi
    rm -rf "$prefix"
  fi
  rm -rf "$work"
}
trap finish EXIT
mkdir -p "$work/logs" "$work/src" "$work/build"

say() { echo "web dependencies: $*" >&2; }
run() {  # run STEP COMMAND...: the command's output goes to the step's log
  step=$1
  shift
  "$@" >>"$work/logs/$step.log" 2>&1
}
run_in() {  # run_in FOLDER STEP COMMAND...: the same, in that folder
  local dir=$1
  step=$2
  shift 2
  (cd "$dir" && "$@") >>"$work/logs/$step.log" 2>&1
}

# --- sources --------------------------------------------------------------------------------
apt_dir=$work/apt
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
# Source entries for the Debian mirrors among the configured deb entries (deb822 files and
# one-line lists), with the same suites, components and keys.
python3 - "$apt_dir/parts/velmora-web-src.sources" <<'EOF'
import glob, re, sys
debian = re.compile(r"/debian(-security)?/?$")
stanzas = []
for name in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for block in re.split(r"\n\s*\n", open(name).read()):
        fields = {}
        for line in block.splitlines():
            if line.startswith("#") or ":" not in line or line[:1].isspace():
                continue
            k, v = line.split(":", 1)
            fields[k.strip().lower()] = v.strip()
        if "deb" in fields.get("types", "").split() and fields.get("enabled", "yes") != "no" and \
                any(debian.search(u) for u in fields.get("uris", "").split()):
            stanzas.append(re.sub(r"(?mi)^Types:.*$", "Types: deb-src", block.strip()))
for name in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        lines = open(name).read().splitlines()
    except OSError:
        continue
    for line in lines:
        m = re.match(r"deb\s+(\[[^]]*\]\s+)?(\S+)\s+(.*)", line.strip())
        if m and debian.search(m.group(2)):
            stanzas.append("Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s" % (
                m.group(2), m.group(3).split()[0], " ".join(m.group(3).split()[1:])) +
                ("\nSigned-By: " + re.search(r"signed-by=(\S+?)[\] ]", m.group(1)).group(1)
                 if m.group(1) and "signed-by=" in m.group(1) else ""))
if not stanzas:
    sys.exit("no Debian mirror among the configured apt sources")
open(sys.argv[1], "w").write("\n\n".join(stanzas) + "\n")
EOF
apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/parts"
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root)
say "fetching the source packages"
run apt-sources apt-get "${apt_options[@]}" update
pinned=()
while read -r package version; do
  case "$package" in '#'* | '') continue ;; esac
  pinned+=("$package=$version")
done <"$here/deps.txt"
run_in "$work/src" apt-sources apt-get "${apt_options[@]}" source --download-only "${pinned[@]}"
for dsc in "$work"/src/*.dsc; do
  run_in "$work/src" unpack dpkg-source -x "$dsc"
done
source_dir() {  # the unpacked tree of a package
  local dir
  dir=$(find "$work/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1)
  [ -n "$dir" ] || { echo "no unpacked source of $1" >&2; return 1; }
  echo "$dir"
}

# --- builds ---------------------------------------------------------------------------------
mkdir -p "$prefix"
build() {  # build NAME SOURCE [CMAKE OPTIONS...]: configure, build and install one library
  local name=$1 src=$2
  shift 2
  say "building $name"
  run "$name" emcmake cmake -S "$src" -B "$work/build/$name" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$here/node-emulator.sh" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@"
  run "$name" cmake --build "$work/build/$name" -j"$jobs"
  run "$name" cmake --install "$work/build/$name"
}

build zlib "$here/zlib" -DZLIB_SOURCE="$(source_dir zlib)"
build libpng "$(source_dir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF
build freetype "$(source_dir freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# Text is shaped as the native build's SDL_ttf shapes it (kerning pairs from the fonts' own
# tables), so that the two draw the same pixels.
build harfbuzz "$(source_dir harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
  -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF \
  -DHB_BUILD_TESTS=OFF
build libogg "$(source_dir libogg)" -DINSTALL_DOCS=OFF
build libvorbis "$(source_dir libvorbis)"

# SQLite from its amalgamation, made from the source tree by its own makefile on this machine.
sqlite_src=$(source_dir sqlite3)
mkdir -p "$work/build/sqlite-amalgamation"
run_in "$work/build/sqlite-amalgamation" sqlite "$sqlite_src/configure" --disable-tcl
run_in "$work/build/sqlite-amalgamation" sqlite make -j"$jobs" sqlite3.c
cp "$sqlite_src/src/sqlite3ext.h" "$here/sqlite/CMakeLists.txt" "$work/build/sqlite-amalgamation/"
build sqlite "$work/build/sqlite-amalgamation"

build nlohmann-json "$(source_dir nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON
build cli11 "$(source_dir cli11)" -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF \
  -DCLI11_INSTALL=ON -DCLI11_PRECOMPILED=OFF

# Threads off: a page served over plain http (a phone on the same network) has no shared memory.
build sdl2 "$(source_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  -DSDL_PTHREADS=OFF
build sdl2-ttf "$(source_dir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=ON
build sdl2-image "$(source_dir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
build sdl2-mixer "$(source_dir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=VORBISFILE \
  -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_WAVE=ON

step=""
cp "$here/deps.txt" "$prefix/deps.txt"
touch "$prefix/.complete"
say "done in $prefix"
echo "$prefix"
