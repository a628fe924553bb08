#!/bin/sh
# Runs moc without the include paths CMake hands it. With them moc reads
# every header a class's header includes (Qt's widgets among them, about four
# hundred files) only to learn macros that our classes do not use: about a
# second per header against a few milliseconds. The compiler's predefined
# macros still reach it through --include.
# CMake writes the build's copy with moc's own path in place.
moc='@WARD_MOC@'
for arg do
  shift
  case $arg in
    -I*) ;;
    *) set -- "$@" "$arg" ;;
  esac
done
exec "$moc" "$@"
