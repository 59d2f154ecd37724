#!/usr/bin/env bash
# Builds the Debian package volten_<version>_amd64.deb and prints its path.
# Installs what it needs with apt-get (through sudo when not root), builds the
# program with Debian's hardening flags into build-package/ (BUILD_DIR), stages
# `cmake --install` plus the desktop entry, icons, AppStream data, man page and
# Debian documents from packaging/, computes the dependencies from the binary
# with dpkg-shlibdeps, builds the package with dpkg-deb and checks the result
# with desktop-file-validate, appstreamcli and lintian (any lintian error fails).
# Usage: scripts/package.sh [output folder]   (default: the build folder)
set -euo pipefail
out=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-package}
out=${out:-$(realpath -m "$BUILD_DIR")}

needs=(build-essential cmake pkg-config dpkg-dev qt6-base-dev qt6-svg-dev libgl-dev
       libudev-dev libasound2-dev libcurl4-openssl-dev libx11-dev libxext-dev libxss-dev libxrandr-dev
       librsvg2-bin desktop-file-utils appstream lintian)
missing=()
for pkg in "${needs[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    echo "Installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# The program, built as Debian builds its packages (hardening on, no tests).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CFLAGS CXXFLAGS LDFLAGS
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DVOLTEN_BUILD_TESTS=OFF -DVOLTEN_BUILD_BENCH=OFF >&2
cmake --build "$BUILD_DIR" -j"$(nproc)" --target volten volten-fetch >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")
changelog_version=$(dpkg-parsechangelog -l packaging/changelog -SVersion)
if [ "$changelog_version" != "$version" ]; then
    echo "packaging/changelog is at $changelog_version, the program at $version: add an entry" >&2
    exit 1
fi
# The files' times in the package are those of the changelog's newest entry.
SOURCE_DATE_EPOCH=$(date -d "$(dpkg-parsechangelog -l packaging/changelog -SDate)" +%s)
export SOURCE_DATE_EPOCH
arch=$(dpkg --print-architecture)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pkg="$stage/debian/volten"
DESTDIR="$pkg" cmake --install "$BUILD_DIR" --strip >&2
# The program, and the fetcher program it starts for each fetch (found beside it, in libexec/volten).
fetcher=usr/libexec/volten/volten-fetch
for bin in usr/bin/volten "$fetcher"; do
    strip --remove-section=.comment --remove-section=.note "$pkg/$bin"
done

p=packaging
install -Dm644 "$p/cn.volten.Volten.desktop" "$pkg/usr/share/applications/cn.volten.Volten.desktop"
install -Dm644 "$p/cn.volten.Volten.metainfo.xml" "$pkg/usr/share/metainfo/cn.volten.Volten.metainfo.xml"
for size in 16 22 24 32 48 64 128 256; do
    dir="$pkg/usr/share/icons/hicolor/${size}x${size}/apps"
    mkdir -p "$dir"
    rsvg-convert -w "$size" -h "$size" -o "$dir/volten.png" src/ui/art/volten.svg
done
mkdir -p "$pkg/usr/share/man/man1" "$pkg/usr/share/doc/volten"
gzip -9n -c "$p/volten.1" > "$pkg/usr/share/man/man1/volten.1.gz"
install -m644 "$p/copyright" "$pkg/usr/share/doc/volten/copyright"
gzip -9n -c "$p/changelog" > "$pkg/usr/share/doc/volten/changelog.gz"
# Modes as Debian ships them, whatever the umask of whoever builds.
find "$pkg" -type d -exec chmod 755 {} +
find "$pkg" -type f ! -path '*/usr/bin/*' -exec chmod 644 {} +
chmod 755 "$pkg/usr/bin/volten" "$pkg/$fetcher"

desktop-file-validate "$pkg/usr/share/applications/cn.volten.Volten.desktop"
appstreamcli validate --no-net --pedantic "$pkg/usr/share/metainfo/cn.volten.Volten.metainfo.xml" >&2

# Dependencies: the libraries the binary links, plus a font with Chinese
# characters for every window's text; xdg-open (recommended) opens files and web pages.
mkdir -p "$pkg/DEBIAN"
printf 'Source: volten\n\nPackage: volten\nArchitecture: any\n' > "$stage/debian/control"
depends=$(cd "$stage" && dpkg-shlibdeps -O -edebian/volten/usr/bin/volten -edebian/volten/$fetcher | sed -n 's/^shlibs:Depends=//p')
# libpulse and libasound are loaded when first needed (dlopen), so dpkg-shlibdeps cannot see them.
depends="$depends, libpulse0 (>= 0.9.16), libasound2 (>= 1.0.16), fonts-noto-cjk | fonts-wqy-zenhei | fonts-wqy-microhei"
size=$(du -sk --apparent-size --exclude=DEBIAN "$pkg" | cut -f1)

sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@DEPENDS@/$depends/" -e "s/@SIZE@/$size/" \
    "$p/control.in" > "$pkg/DEBIAN/control"
(cd "$pkg" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$pkg/DEBIAN/md5sums"
chmod 644 "$pkg/DEBIAN/control" "$pkg/DEBIAN/md5sums"

mkdir -p "$out"
deb="$out/volten_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$pkg" "$deb" >&2
# lintian exits non-zero on errors; warnings are printed and let through.
lintian --fail-on error --info "$deb" >&2 || lintian_status=$?
if [ "${lintian_status:-0}" -ne 0 ]; then
    echo "lintian found errors in $deb" >&2
    exit 1
fi
echo "$deb"
