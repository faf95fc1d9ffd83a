#!/bin/sh
# Writes the module's version script: the names it always exports (the template's global
# block), then every global name the class library's archives define, so a program can call
# the library by name through the module. Instances of the standard library's templates and
# the compiler's own names stay local, and so does everything of the plug-in's own layers.
#   library_exports.sh <nm> <template> <output> <archive>...
set -eu
nm=$1 template=$2 output=$3
shift 3
names=$(mktemp)
trap 'rm -f "$names"' EXIT
"$nm" --defined-only --extern-only --format=posix "$@" |
    awk '$2 ~ /^[TDBRVWGSu]$/ && $1 !~ /^_Z(N?K?|T[VISTH]N?|GVN?|THN?)(St|9__gnu_cxx)/ && $1 !~ /^__/ {
             print "    " $1 ";" }' |
    LC_ALL=C sort -u >"$names"
awk -v list="$names" '/@LIBRARY_NAMES@/ { while ((getline line < list) > 0) print line; next } { print }' \
    "$template" >"$output.new"
if cmp -s "$output.new" "$output"; then rm -f "$output.new"; else mv "$output.new" "$output"; fi
