#!/usr/bin/env python3
"""Serves the web build's folder over HTTP and prints its address.

serve.py [FOLDER]: FOLDER defaults to build-web. VELMORA_WEB_HOST picks the address to listen on
(default 127.0.0.1, this machine only; a LAN address, or 0.0.0.0, lets a phone on the same
network open it) and VELMORA_WEB_PORT the port (default 8000; when that one is taken, any free
one). Stops on Ctrl-C.
"""
import functools
import http.server
import os
import socket
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        # A rebuilt game is picked up by a plain reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    if not os.path.isfile(os.path.join(folder, "index.html")):
        sys.exit(f"serve.py: {folder}/index.html is missing; `make web` builds it")
    host = os.environ.get("VELMORA_WEB_HOST", "127.0.0.1")
    port = int(os.environ.get("VELMORA_WEB_PORT", "8000"))
    handler = functools.partial(Handler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer((host, port), handler)
    except OSError:
        if "VELMORA_WEB_PORT" in os.environ:
            raise
        server = http.server.ThreadingHTTPServer((host, 0), handler)
    shown = host
    if host in ("0.0.0.0", ""):
        shown = socket.gethostbyname(socket.gethostname())
    print(f"Velmora is served at http://{shown}:{server.server_address[1]}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()
