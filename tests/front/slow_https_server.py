#!/usr/bin/python3
"""A throw-away HTTPS server that sends its body slowly, for progress texts.

Usage: slow_https_server.py CERT KEY SIZE CHUNKS SECONDS

Answers every GET on 127.0.0.1 (a port chosen by the system) with SIZE bytes
announced by Content-Length and sent in CHUNKS equal pieces spread over
SECONDS. Prints "PORT <port>" on one line, then serves until killed.
"""
import http.server
import ssl
import sys
import time

size = chunks = 0
seconds = 0.0


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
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


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def main():
    global size, chunks, seconds
    cert, key = sys.argv[1], sys.argv[2]
    size, chunks, seconds = int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
