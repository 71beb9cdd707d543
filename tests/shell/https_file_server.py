#!/usr/bin/python3
"""A throw-away HTTPS server for the shell's download tests.

Usage: https_file_server.py CERT KEY ROOT

Serves GET /PATH with the bytes of ROOT/PATH (200) or 404 when there is no
such file, on 127.0.0.1 with a port chosen by the system. Also binds a port
that refuses connections. Prints "PORTS <https> <refused>" on one line, then
serves until killed.
"""
import http.server
import os
import socket
import ssl
import sys

root = ""


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = os.path.normpath(os.path.join(root, self.path.lstrip("/")))
        body, status = b"not found", 404
        if path.startswith(root + os.sep) and os.path.isfile(path):
            with open(path, "rb") as f:
                body, status = f.read(), 200
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def main():
    global root
    cert, key, root = sys.argv[1], sys.argv[2], os.path.realpath(sys.argv[3])
    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    refused = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    refused.bind(("127.0.0.1", 0))
    print("PORTS %d %d" % (server.server_address[1], refused.getsockname()[1]), flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
