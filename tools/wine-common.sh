# What the scripts that run 64-bit Wine on this machine share. Sourced, not run.

# Debian's 64-bit Wine and its server, by their own paths; either may be
# given in the environment instead.
WINE64=${WINE64:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
export WINE64 WINESERVER

# A Unix path as the programs under Wine name it: Wine's Z: drive is the
# Unix root, so Z: and the absolute path with every / turned into \. Asking
# winepath would need a Wine prefix first and a Wine start for each path.
ts_windows_path() {
    case $1 in
    /*) printf 'Z:%s\n' "$1" | tr / '\\' ;;
    *) printf 'Z:%s/%s\n' "$PWD" "$1" | tr / '\\' ;;
    esac
}
