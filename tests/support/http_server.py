#!/usr/bin/python3
"""A loopback HTTP server for tests.

Serves the files of --root (re-read at every request, so a test may change
them between fetches); a missing file is a 404 with a short body. Every
request is appended to --log as one line, before the reply:
    <request line>\t<header>: <value>\t...
A file <path>.hold beside the requested one holds the reply for as long as it
exists (a server that accepts and does not answer). --tls CERT KEY serves
https. Prints "PORT <n>" first; ends when its standard input closes.
"""
import argparse
import os
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

parser = argparse.ArgumentParser()
parser.add_argument("--root", required=True)
parser.add_argument("--log", required=True)
parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
args = parser.parse_args()
stop = threading.Event()
log_lock = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *a):
        pass

    def do_GET(self):
        line = self.raw_requestline.decode("latin-1").rstrip("\r\n")
        fields = [line] + ["%s: %s" % (k, v) for k, v in self.headers.items()]
        with log_lock, open(args.log, "a", encoding="utf-8") as f:
            f.write("\t".join(fields) + "\n")
        path = os.path.join(args.root, self.path.split("?")[0].lstrip("/"))
        while os.path.exists(path + ".hold") and not stop.is_set():
            time.sleep(0.02)
        if stop.is_set():
            return
        try:
            with open(path, "rb") as f:
                body, status = f.read(), 200
        except OSError:
            body, status = b"<html><body>404 Not Found</body></html>", 404
        try:
            self.send_response(status)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        except OSError:
            pass  # the client gave up


srv = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
srv.daemon_threads = True
if args.tls:
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(args.tls[0], args.tls[1])
    srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
print("PORT %d" % srv.server_address[1], flush=True)


def watch_stdin():
    sys.stdin.read()
    stop.set()
    srv.shutdown()


threading.Thread(target=watch_stdin, daemon=True).start()
srv.serve_forever()
