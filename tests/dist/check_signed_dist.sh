#!/usr/bin/env bash
# The release archive signed with a certificate: check_signed_dist.sh (./dev test runs it,
# after both DLLs are built). A throwaway code-signing certificate is made here
# (openssl req -x509, then openssl pkcs12 -export, its password never on a command line);
# tools/dist.py, given it through QZ_SIGN_PFX and QZ_SIGN_PASSWORD, writes an archive whose
# two DLLs verify against that certificate (osslsigncode verify -CAfile), whose SHA256SUMS
# holds over the signed files, and which check_archive.py accepts; the password shows in none
# of its output.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "signed archive: $*" >&2; exit 1; }

umask 077
password="throwaway $(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')"
printf '%s' "$password" >"$work/password"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes -subj "/CN=QZUserSysLogin test signer" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" >"$work/openssl.log" 2>&1 ||
  { cat "$work/openssl.log" >&2; fail "openssl req -x509 failed"; }
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/signer.pfx" \
  -passout "file:$work/password" >>"$work/openssl.log" 2>&1 ||
  { cat "$work/openssl.log" >&2; fail "openssl pkcs12 -export failed"; }

QZ_SIGN_PFX="$work/signer.pfx" QZ_SIGN_PASSWORD="$password" \
  python3 "$ROOT/tools/dist.py" "$work/out" >"$work/dist.out" 2>"$work/dist.err" ||
  { cat "$work/dist.err" >&2; fail "tools/dist.py with a certificate failed"; }
if grep -qF "$password" "$work/dist.out" "$work/dist.err"; then fail "tools/dist.py printed the password"; fi
zip=$(cat "$work/dist.out")

mkdir "$work/unpacked"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work/unpacked" ||
  fail "cannot unpack $zip"
for folder in x86 x64; do
  osslsigncode verify -CAfile "$work/cert.pem" -in "$work/unpacked/$folder/QZUserSysLogin.dll" >"$work/verify.log" 2>&1
  if ! grep -q "Signature verification: ok" "$work/verify.log"; then
    cat "$work/verify.log" >&2; fail "$folder/QZUserSysLogin.dll does not verify against the certificate"
  fi
  grep -q "Message digest algorithm *: SHA256" "$work/verify.log" ||
    { cat "$work/verify.log" >&2; fail "$folder/QZUserSysLogin.dll is not signed with SHA-256"; }
done
(cd "$work/unpacked" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not hold over the signed files"
python3 "$ROOT/tests/dist/check_archive.py" "$zip" || fail "check_archive.py rejects the signed archive"

# Half a certificate is an error, not an unsigned archive.
if QZ_SIGN_PFX="$work/signer.pfx" python3 "$ROOT/tools/dist.py" "$work/half" >/dev/null 2>"$work/half.err"; then
  fail "tools/dist.py made an archive with QZ_SIGN_PFX but no QZ_SIGN_PASSWORD"
fi
echo "signed archive: both DLLs verify against the test certificate (SHA-256), SHA256SUMS holds"
