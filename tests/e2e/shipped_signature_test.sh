#!/usr/bin/env bash
# osslsigncode's verdict on the shipped copy's Authenticode signature: the signed copy
# verifies against the roots scripts/sign checked it with; a copy with one byte of its
# code changed, and the same copy judged against an unrelated CA, must not.
# Usage: shipped_signature_test.sh SHIPPED_EXE TRUSTED_CA_PEM
set -uo pipefail
shipped=$1 trusted=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0

[ -f "$trusted" ] || { echo "no $trusted: run scripts/sign (scripts/test does)"; exit 1; }

# Flips one byte in the middle of the .text section (found with objdump's table).
tampered_copy() {
  local offset size
  read -r size offset < <(x86_64-w64-mingw32-objdump -h "$shipped" | awk '$2 == ".text" { print $3, $6 }')
  [ -n "$offset" ] || { echo "no .text section in $shipped" >&2; return 1; }
  cp "$shipped" "$work/tampered.exe"
  local at=$((16#$offset + 16#$size / 2)) old
  old=$(od -An -tu1 -j "$at" -N1 "$work/tampered.exe" | tr -d ' ')
  printf "$(printf '\\%03o' $(((old + 1) % 256)))" |
    dd of="$work/tampered.exe" bs=1 seek="$at" conv=notrunc status=none
  cmp -s "$shipped" "$work/tampered.exe" && { echo "the copy did not change" >&2; return 1; }
  echo "$work/tampered.exe"
}

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Unrelated test CA" \
  -keyout "$work/other.key" -out "$work/other-ca.pem" </dev/null >/dev/null 2>&1

tampered=$(tampered_copy) || exit 1

# name | file | CA file | expected verdict
cases=(
  "signed copy|$shipped|$trusted|valid"
  "one byte of code changed|$tampered|$trusted|invalid"
  "judged against an unrelated CA|$shipped|$work/other-ca.pem|invalid"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name file ca expected <<<"$case"
  if osslsigncode verify -CAfile "$ca" -in "$file" >"$work/out.txt" 2>&1; then verdict=valid; else verdict=invalid; fi
  if [ "$verdict" = "$expected" ]; then
    passed=$((passed + 1)); echo "ok: $name ($verdict)"
  else
    failed=$((failed + 1)); echo "FAILED: $name: $verdict, expected $expected"; cat "$work/out.txt"
  fi
done
echo "signature: $passed passed, $failed failed"
[ "$failed" = 0 ]
