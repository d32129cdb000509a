#!/bin/sh
# Runs a program that cannot start through the test runner and expects a failure that names the cause.
# usage: says_why.sh RUNNER PROGRAM MISSING_LIBRARY
if output=$("$1" "$2" 2>&1); then
    echo "$2 started, although $3 is missing"
    exit 1
fi
printf '%s\n' "$output"
case $output in
*"$3"*) exit 0 ;;
esac
echo "the failure does not say that $3 is missing"
exit 1
