# shellcheck shell=bash
# Sourced by the scripts that put settings holding passwords beside the program (DBParams.ini,
# Defaults.Ini): such a file is readable by its owner only from its first byte on.

# write_private FILE: writes standard input to FILE with mode 0600. An earlier copy is closed to others
# before it is emptied; a new one is made with that mode.
write_private() {
  [ ! -e "$1" ] || chmod 600 "$1"
  (umask 077 && cat > "$1")
}
