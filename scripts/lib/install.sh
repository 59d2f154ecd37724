# Shared by setup.sh and test-windows.sh: installs the Debian packages of a
# list that are missing (quick when all are there), through sudo when not
# root, and generates the locales the tests switch to.
# Usage: . scripts/lib/install.sh; install_packages LIST; generate_locales LOCALE...
# shellcheck shell=bash

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

# LIST: one package a line, "#" starts a comment.
install_packages() {
    local missing=() pkg
    while read -r pkg; do
        pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
        [ -n "$pkg" ] || continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done < "$1"
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        # Another install on the machine holds dpkg's lock for a while: wait for it.
        $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
        $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# LOCALE: a name such as de_DE.UTF-8.
generate_locales() {
    local locales=() loc
    for loc in "$@"; do
        locale -a 2>/dev/null | grep -qix "${loc%%.*}.utf8" || locales+=("$loc")
    done
    if [ ${#locales[@]} -gt 0 ]; then
        echo "Generating locales: ${locales[*]}"
        for loc in "${locales[@]}"; do
            grep -qx "$loc UTF-8" /etc/locale.gen 2>/dev/null || echo "$loc UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
        done
        $SUDO locale-gen >/dev/null
    fi
}
