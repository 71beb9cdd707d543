#!/usr/bin/python3
"""The stand-in's update file server: HTTPS on 127.0.0.1 for local runs.

Usage: update_server.py CERT KEY ROOT

Serves GET /NAME with the bytes of the file ROOT/NAME (200), 404 for anything
else (no listings, nothing outside ROOT), on a port chosen by the system.
Prints "update port=<port>" on one line, then serves until killed.
"""
import http.server
import os
import ssl
import sys

root = ""


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = os.path.realpath(os.path.join(root, self.path.split("?")[0].lstrip("/")))
        body, status = b"not found", 404
        if path.startswith(root + os.sep) and os.path.isfile(path):
            with open(path, "rb") as f:
                body, status = f.read(), 200
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def main():
    global root
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    cert, key, root = sys.argv[1], sys.argv[2], os.path.realpath(sys.argv[3])
    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print("update port=%d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
