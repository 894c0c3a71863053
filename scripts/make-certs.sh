#!/usr/bin/env bash
# Makes the TLS material of the local service in <dir>:
#   ca.pem                   a local certificate authority made for this machine
#   server.pem / server.key  the service's certificate for 127.0.0.1 and localhost,
#                            signed by that authority
# The authority's key signs once and is deleted with the temporary folder: a key
# left behind could sign certificates the client would trust.
# The client trusts ca.pem through QX_CA_CERTIFICATE; nothing here is ever
# committed. Existing files are kept while the server certificate stays valid
# for at least another day, so running it again is cheap.
set -euo pipefail

if [ "$#" -ne 1 ]; then
  echo "usage: $0 <dir>" >&2
  exit 2
fi
dir=$1
mkdir -p "$dir"
cd "$dir"

if [ -s ca.pem ] && [ -s server.pem ] && [ -s server.key ] &&
   openssl x509 -checkend 86400 -noout -in server.pem >/dev/null 2>&1 &&
   openssl verify -CAfile ca.pem server.pem >/dev/null 2>&1; then
  exit 0
fi

umask 077
tmp=$(mktemp -d "${TMPDIR:-/tmp}/qx-certs.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

openssl ecparam -name prime256v1 -genkey -noout -out "$tmp/ca.key"
openssl req -x509 -new -sha256 -days 825 -key "$tmp/ca.key" \
  -subj "/CN=Member client local CA ($(hostname 2>/dev/null || echo local))" \
  -addext "basicConstraints=critical,CA:TRUE,pathlen:0" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -addext "subjectKeyIdentifier=hash" \
  -out "$tmp/ca.pem" 2>/dev/null

openssl ecparam -name prime256v1 -genkey -noout -out "$tmp/server.key"
openssl req -new -sha256 -key "$tmp/server.key" -subj "/CN=127.0.0.1" \
  -out "$tmp/server.csr" 2>/dev/null
cat > "$tmp/server.ext" <<'EOF'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
authorityKeyIdentifier=keyid
subjectKeyIdentifier=hash
EOF
openssl x509 -req -sha256 -days 397 -in "$tmp/server.csr" \
  -CA "$tmp/ca.pem" -CAkey "$tmp/ca.key" -CAcreateserial \
  -extfile "$tmp/server.ext" -out "$tmp/server.pem" 2>/dev/null

openssl verify -CAfile "$tmp/ca.pem" "$tmp/server.pem" >/dev/null
mv -f "$tmp/ca.pem" "$tmp/server.key" "$tmp/server.pem" .
chmod 600 server.key
chmod 644 ca.pem server.pem
