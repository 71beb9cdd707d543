#!/usr/bin/python3
"""The local HTTPS server of the tests and of scripts/run's update offer.

Usage: https_server.py CERT KEY [ROOT]

Starts, all on 127.0.0.1 with ports chosen by the system:
  - an HTTPS server with the given certificate: with ROOT, GET /PATH answers
    the bytes of the file ROOT/PATH (200; the query is ignored) or 404 for
    anything else (no listings, nothing outside ROOT); without ROOT, the
    routes below,
  - a plain HTTP server answering the same,
  - a silent port that accepts TCP connections and never answers,
  - a refusing port (bound, not listening).
Prints "PORTS <https> <http> <silent> <refused>" on one line, then serves
until killed.

Routes:
  /hello               200 "hello world"
  /missing             404 "not found"
  /redirect-http       302 to http://127.0.0.1:<http>/hello
  /redirect-https      302 to https://127.0.0.1:<https>/hello
  /half/ID             200, Content-Length 2000: 1000 bytes, then the rest
                       once /release/ID was asked for
  /release/ID          200 "released"
  /nolength            200, no Content-Length, body ends at connection close
  /stall/ID            200, Content-Length 1000: 10 bytes, then nothing; notes
                       when the client closes the connection
  /headers-only        200, Content-Length 1000, then nothing (until killed)
  /endless             200, no Content-Length, 64 KiB blocks until the
                       client closes
  /big                 200, Content-Length 1 MiB, the whole body
  /trickle             200, Content-Length 1000, one byte every 0.3 s
  /closed/ID           200 "yes" once the client of /stall/ID has closed the
                       connection (waits up to 10 s), else "no"
  /slow/SIZE/CHUNKS/SECONDS/NAME
                       200, Content-Length SIZE, sent in CHUNKS equal pieces
                       spread over SECONDS
"""
import os
import http.server
import select
import socket
import ssl
import sys
import threading
import time

events = {}
events_lock = threading.Lock()


def event(name):
    with events_lock:
        return events.setdefault(name, threading.Event())


ports = {}
root = ""


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, status, body, length=True):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        if length:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        if root:
            self.send_file()
            return
        parts = self.path.strip("/").split("/")
        route, ident = parts[0], (parts[1] if len(parts) > 1 else "")
        if route == "hello":
            self.send_body(200, b"hello world")
        elif route == "missing":
            self.send_body(404, b"not found")
        elif route == "redirect-http":
            self.redirect("http://127.0.0.1:%d/hello" % ports["http"])
        elif route == "redirect-https":
            self.redirect("https://127.0.0.1:%d/hello" % ports["https"])
        elif route == "half":
            self.send_response(200)
            self.send_header("Content-Length", "2000")
            self.end_headers()
            self.wfile.write(b"a" * 1000)
            self.wfile.flush()
            event("release-" + ident).wait(10)
            self.wfile.write(b"b" * 1000)
            self.wfile.flush()
        elif route == "release":
            event("release-" + ident).set()
            self.send_body(200, b"released")
        elif route == "nolength":
            self.close_connection = True
            self.send_body(200, b"z" * 5000, length=False)
        elif route == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"s" * 10)
            self.wfile.flush()
            self.wait_for_close("closed-" + ident)
        elif route == "headers-only":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.flush()
            self.wait_for_close("closed-headers-only")
        elif route == "endless":
            self.close_connection = True
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            block = b"e" * 65536
            try:
                while True:
                    self.wfile.write(block)
            except (ssl.SSLError, OSError):
                pass
        elif route == "big":
            self.send_body(200, b"b" * (1 << 20))
        elif route == "trickle":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            try:
                for _ in range(1000):
                    self.wfile.write(b"t")
                    self.wfile.flush()
                    time.sleep(0.3)
            except (ssl.SSLError, OSError):
                pass
        elif route == "slow" and len(parts) >= 4:
            self.send_slowly(int(parts[1]), int(parts[2]), float(parts[3]))
        elif route == "closed":
            self.send_body(200, b"yes" if event("closed-" + ident).wait(10) else b"no")
        else:
            self.send_body(404, b"no such route")

    def send_file(self):
        path = os.path.realpath(os.path.join(root, self.path.split("?")[0].lstrip("/")))
        body, status = b"not found", 404
        if path.startswith(root + os.sep) and os.path.isfile(path):
            with open(path, "rb") as f:
                body, status = f.read(), 200
        self.send_body(status, body)

    def send_slowly(self, size, chunks, seconds):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(size))
        self.end_headers()
        piece = size // chunks
        for i in range(chunks):
            last = i == chunks - 1
            self.wfile.write(b"k" * (size - piece * i if last else piece))
            self.wfile.flush()
            if not last:
                time.sleep(seconds / chunks)

    def wait_for_close(self, name):
        sock = self.connection
        for _ in range(600):
            readable, _, _ = select.select([sock], [], [], 0.1)
            if readable:
                try:
                    data = sock.recv(1)
                except (ssl.SSLError, OSError):
                    data = b""
                if not data:
                    event(name).set()
                    return
        self.close_connection = True


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that gave up mid-body (the cap tests) is expected


def main():
    global root
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    cert, key = sys.argv[1], sys.argv[2]
    if len(sys.argv) == 4:
        root = os.path.realpath(sys.argv[3])
    secure = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    plain = Server(("127.0.0.1", 0), Handler)

    silent = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    silent.bind(("127.0.0.1", 0))
    silent.listen(16)
    refused = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    refused.bind(("127.0.0.1", 0))

    ports["https"] = secure.server_address[1]
    ports["http"] = plain.server_address[1]
    threading.Thread(target=plain.serve_forever, daemon=True).start()
    print("PORTS %d %d %d %d" % (ports["https"], ports["http"],
                                 silent.getsockname()[1], refused.getsockname()[1]),
          flush=True)
    secure.serve_forever()


if __name__ == "__main__":
    main()
