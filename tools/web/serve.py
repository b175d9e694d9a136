#!/usr/bin/env python3
"""Serves the web build's folder over HTTP and prints its address.

serve.py [FOLDER]: FOLDER defaults to build-web. VELMORA_WEB_HOST picks the address to listen on
(default 127.0.0.1, this machine only; a LAN address, or 0.0.0.0, lets a phone on the same
network open it) and VELMORA_WEB_PORT the port (default 8000; when that one is taken, any free
one). Each file goes compressed (brotli or gzip, from the copies `make web` writes beside it)
to a browser that accepts it. Stops on Ctrl-C.
"""
import functools
import http.server
import os
import socket
import sys


ENCODINGS = ((".br", "br"), (".gz", "gzip"))


def accepted(header, encoding):
    """Whether an Accept-Encoding header takes `encoding` (a q of 0 refuses it)."""
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        if name.strip().lower() in (encoding, "*"):
            q = params.strip()
            return not (q.startswith("q=") and float(q[2:] or 0) == 0)
    return False


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json", ".json": "application/json"}

    def send_head(self):
        # The copy compressed at build time, when the browser takes it: the type stays the file's own.
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        header = self.headers.get("Accept-Encoding", "")
        for suffix, encoding in ENCODINGS:
            if os.path.isfile(path + suffix) and os.path.isfile(path) and accepted(header, encoding):
                try:
                    f = open(path + suffix, "rb")
                except OSError:
                    break
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", encoding)
                self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
                self.end_headers()
                return f
        return super().send_head()

    def end_headers(self):
        # A rebuilt game is picked up by a plain reload; a cache keeps each encoding apart.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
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
