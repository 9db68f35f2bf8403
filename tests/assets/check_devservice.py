#!/usr/bin/env python3
"""Checks the development login service (tools/devservice.py) over loopback.

    check_devservice.py DEVSERVICE

Requests are sent the way the library sends them: header block and body in two writes,
values percent-encoded with "+" left as it is. The service must report each login with the
password masked and never echo the clear password.
"""

import os
import select
import signal
import socket
import subprocess
import sys
import time
import unittest

DEVSERVICE = None
DEADLINE_S = 10.0


class Service:
    def __init__(self):
        self.proc = subprocess.Popen([sys.executable, "-u", DEVSERVICE, "0"],
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.output = b""
        line = self.read_line()
        marker = b"http://127.0.0.1:"
        assert marker in line, line
        self.port = int(line.split(marker)[1].split(b"/")[0])

    def read_line(self):
        deadline = time.monotonic() + DEADLINE_S
        while b"\n" not in self.output:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.proc.stdout], [], [], left)[0]:
                raise AssertionError("no output from the service; so far %r" % self.output)
            piece = os.read(self.proc.stdout.fileno(), 4096)
            if not piece:
                raise AssertionError("the service ended; output %r" % self.output)
            self.output += piece
            self.seen = getattr(self, "seen", b"") + piece
        line, _, self.output = self.output.partition(b"\n")
        return line

    def stop(self, signum=signal.SIGTERM):
        self.proc.send_signal(signum)
        try:
            rest, _ = self.proc.communicate(timeout=DEADLINE_S)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.communicate()
            raise AssertionError("the service did not stop on signal %d" % signum)
        self.seen = getattr(self, "seen", b"") + rest
        return self.proc.returncode, self.output + rest


def post(port, body, path="/qzus/userlogin.html"):
    head = ("POST %s HTTP/1.0\r\nConnection: keep-alive\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n"
            "Host: 127.0.0.1:%d\r\nAccept: text/html, */*\r\nAccept-Encoding: identity\r\n"
            "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n\r\n"
            % (path, len(body), port)).encode("ascii")
    with socket.create_connection(("127.0.0.1", port), timeout=DEADLINE_S) as s:
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        s.sendall(head)
        time.sleep(0.05)   # let the header block arrive on its own, as the library's does
        s.sendall(body)
        answer = b""
        while True:        # the service closes after answering
            piece = s.recv(4096)
            if not piece:
                return answer
            answer += piece


class Logins(unittest.TestCase):
    CASES = [
        # body as sent, report line expected, clear password that must never appear
        (b"userid=abcd&password=secret", b"login: userid=abcd password=******", b"secret"),
        (b"userid=user_01&password=a+b%2Bc&d=e%20f",           # + and %2B, & and = inside
         b"login: userid=user_01 password=***********", b"a+b+c&d=e f"),
        (b"userid=wxyz&password=%C3%DC%C2%EBab12",             # GBK: one * per character
         b"login: userid=wxyz password=******", b"ab12"),
        (b"userid=wxyz&password=%23%25%5B%5D%80x",
         b"login: userid=wxyz password=******", b"#%[]"),
    ]

    def test_logins_are_reported_masked(self):
        service = Service()
        try:
            for body, report, secret in self.CASES:
                with self.subTest(body=body):
                    answer = post(service.port, body)
                    self.assertTrue(answer.startswith(b"HTTP/1.0 200 OK\r\n"), answer)
                    self.assertEqual(service.read_line(), report)
            answer = post(service.port, b"userid=abcd&password=secret", path="/other.html")
            self.assertTrue(answer.startswith(b"HTTP/1.0 404"), answer)
        finally:
            code, rest = service.stop()
        self.assertEqual(code, 0)
        self.assertNotIn(b"login:", rest, "a request to another path was taken as a login")
        for _, _, secret in self.CASES:
            self.assertNotIn(secret, service.seen)


class Stopping(unittest.TestCase):
    def test_signals_stop_it_cleanly(self):
        for signum in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=signum):
                service = Service()
                code, rest = service.stop(signum)
                self.assertEqual(code, 0, rest)
                self.assertIn(b"stopped", rest)


if __name__ == "__main__":
    DEVSERVICE = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
