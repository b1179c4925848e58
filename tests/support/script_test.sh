# Sourced by the shell tests: a scratch folder `$work` removed at exit, and `fail`, which
# reports a failure and lets the test go on; end a test with `exit $status`.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAILED: $*" >&2
  status=1
}
