#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1 only, with the cross-origin isolation headers (threads and
precise timers need them) and without caching, and prints the page's address.

    python3 web/serve.py [--port N] [--extra DIR] WWW

--port 0 takes a free port. --extra DIR is served under /extra/ (the tests' scripts).
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".aha": "text/plain; charset=utf-8",
        ".txt": "text/plain; charset=utf-8",
        "": "application/json",  # orvex/Applications/getInfo, the sample configuration
    }
    extra = None

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def translate_path(self, path):
        clean = path.split("?", 1)[0].split("#", 1)[0]
        if self.extra and clean.startswith("/extra/"):
            rel = os.path.normpath(clean[len("/extra/"):]).lstrip("/")
            if rel.startswith(".."):
                return os.path.join(self.directory, "-forbidden-")
            return os.path.join(self.extra, rel)
        return super().translate_path(path)

    def log_message(self, fmt, *args):
        if os.environ.get("AHA_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8640)
    parser.add_argument("--extra")
    parser.add_argument("www")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.www, "index.html")):
        sys.exit(f"serve.py: no page in {args.www} (make web builds it)")
    Handler.extra = os.path.abspath(args.extra) if args.extra else None
    handler = functools.partial(Handler, directory=os.path.abspath(args.www))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print(f"serving the game at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
