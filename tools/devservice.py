#!/usr/bin/env python3
"""Stand-in for the local login service, for trying the dialog by hand (./dev demo).

    python3 tools/devservice.py [PORT]        (default 18611; 0 picks a free port)

Listens on 127.0.0.1 only. Each POST to /qzus/userlogin.html is answered with a short
"200 OK" and reported on stdout as

    login: userid=<name> password=<one * per character>

The password itself is never printed: only its length shows. Anything else is answered
with 404. SIGINT or SIGTERM stop the service.
"""

import signal
import socket
import sys

HOST = "127.0.0.1"
DEFAULT_PORT = 18611
LOGIN_PATH = "/qzus/userlogin.html"
READ_TIMEOUT_S = 5.0             # a client that stops sending mid-request is dropped
MAX_HEADER_BYTES = 16 * 1024
MAX_BODY_BYTES = 64 * 1024


class BadRequest(Exception):
    pass


def percent_decode(text):
    """Our sender escapes with %XX only and leaves "+" as it is, so "+" is a plus here."""
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c == 0x25 and _is_hex(text[i + 1:i + 3]):
            out.append(int(text[i + 1:i + 3], 16))
            i += 3
        else:
            out.append(c)
            i += 1
    return bytes(out)


def _is_hex(two):
    return len(two) == 2 and all(ch in b"0123456789abcdefABCDEF" for ch in two)


def parse_login(body):
    """Splits "userid=<name>&password=<encoded>" into (name bytes, password bytes).

    The name never holds "&", so the first "&" ends it; the password may hold "&" and "="
    unescaped, so it is everything after "password=".
    """
    if not body.startswith(b"userid="):
        raise BadRequest("no userid field")
    name, sep, rest = body[len(b"userid="):].partition(b"&")
    if not sep or not rest.startswith(b"password="):
        raise BadRequest("no password field")
    return percent_decode(name), percent_decode(rest[len(b"password="):])


def character_count(data):
    """Characters as the user typed them: GBK double-byte characters count once."""
    try:
        return len(data.decode("gbk"))
    except UnicodeDecodeError:
        return len(data)


def printable_name(name):
    text = name.decode("gbk", errors="replace")
    return "".join(ch if ch.isprintable() else "\\x%02x" % ord(ch) for ch in text)


def masked(password):
    return "*" * character_count(password)


def read_request(conn):
    """Reads one request: returns (request line, headers dict, body bytes)."""
    data = b""
    while b"\r\n\r\n" not in data:
        if len(data) > MAX_HEADER_BYTES:
            raise BadRequest("header block too large")
        piece = conn.recv(4096)
        if not piece:
            raise BadRequest("connection closed in the header block")
        data += piece
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    headers = {}
    for line in lines[1:]:
        name, colon, value = line.partition(":")
        if colon:
            headers.setdefault(name.strip().lower(), value.strip())
    try:
        length = int(headers.get("content-length", "0"))
    except ValueError:
        raise BadRequest("bad Content-Length")
    if length < 0 or length > MAX_BODY_BYTES:
        raise BadRequest("Content-Length out of range")
    # The body may follow the header block in a separate piece.
    while len(body) < length:
        piece = conn.recv(length - len(body))
        if not piece:
            raise BadRequest("connection closed in the body")
        body += piece
    return lines[0], headers, body[:length]


def answer(conn, status, text):
    body = text.encode("ascii")
    conn.sendall(("HTTP/1.0 %s\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n"
                  "Connection: close\r\n\r\n" % (status, len(body))).encode("ascii") + body)


def handle(conn, out):
    conn.settimeout(READ_TIMEOUT_S)
    try:
        request_line, _, body = read_request(conn)
        parts = request_line.split(" ")
        if len(parts) != 3 or parts[0] != "POST" or parts[1] != LOGIN_PATH:
            answer(conn, "404 Not Found", "not found\n")
            return
        name, password = parse_login(body)
        out.write("login: userid=%s password=%s\n" % (printable_name(name), masked(password)))
        out.flush()
        password = None
        answer(conn, "200 OK", "ok\n")
    except BadRequest as e:
        out.write("bad request: %s\n" % e)
        out.flush()
        try:
            answer(conn, "400 Bad Request", "bad request\n")
        except OSError:
            pass
    except (OSError, socket.timeout):
        pass


def serve(port, out=sys.stdout):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((HOST, port))
    listener.listen(8)
    try:
        # Inside the try: a stop signal may arrive while the address is being printed.
        out.write("devservice: listening on http://%s:%d%s\n" % (HOST, listener.getsockname()[1],
                                                                LOGIN_PATH))
        out.flush()
        while True:
            conn, _ = listener.accept()
            with conn:
                handle(conn, out)
    except KeyboardInterrupt:
        pass
    finally:
        listener.close()
        out.write("devservice: stopped\n")
        out.flush()


def _stop(signum, frame):
    raise KeyboardInterrupt


def main(argv):
    port = DEFAULT_PORT
    if len(argv) > 1:
        try:
            port = int(argv[1])
        except ValueError:
            port = -1
        if not 0 <= port <= 65535:
            sys.stderr.write("usage: devservice.py [PORT]\n")
            return 2
    signal.signal(signal.SIGINT, _stop)
    signal.signal(signal.SIGTERM, _stop)
    try:
        serve(port)
    except OSError as e:
        sys.stderr.write("devservice: cannot listen on %s:%d: %s\n" % (HOST, port, e))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
