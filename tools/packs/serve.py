#!/usr/bin/env python3
"""A small local content store: builds our example packs and serves them on 127.0.0.1.

    tools/packs/serve.py                      build tools/packs/songs into build/packs-store, serve on port 8765
    tools/packs/serve.py --port 0             any free port (the address is printed)
    tools/packs/serve.py --updated ID         that file gets today's date in the list, as when the maker
                                              publishes a new version of it (repeatable)
    tools/packs/serve.py --stall ID           that file stops halfway and the store goes quiet (repeatable)
    tools/packs/serve.py --rate 200000        at most this many bytes a second per file, to watch progress
    tools/packs/serve.py --source DIR --store DIR --no-build

The game asks for <address>dlclist and <address>Android/<file id>; point it here with the file
"settings.json" in its storage folder: {"DLCBlobLink": "http://127.0.0.1:8765/"}. The server
listens on 127.0.0.1 only, answers GET alone, serves nothing outside the store folder, and
prints one line per request. Ctrl-C stops it.
"""
import argparse
import datetime
import http.server
import os
import posixpath
import signal
import subprocess
import sys
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
# Every file has this date unless --updated names it: a rebuild alone changes nothing for players.
PUBLISHED = "2025-01-01T00:00:00"


def build(source, store, updated):
    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S")
    command = [sys.executable, os.path.join(HERE, "make_packs.py"), source, store, "--date", PUBLISHED]
    for file_id in updated:
        command += ["--date-of", file_id + "=" + now]
    subprocess.run(command, check=True)


class StoreHandler(http.server.BaseHTTPRequestHandler):
    server_version = "TovrikPackStore/1"
    store = ""
    stalled = frozenset()
    rate = 0  # bytes a second per answer; 0: as fast as it goes
    quiet = threading.Event()

    def file_for(self, target):
        """The store file for a request path, or None: only "dlclist" and files under "Android/"."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(target).path)
        relative = posixpath.normpath(path).lstrip("/")
        if relative.startswith("..") or "\\" in relative or "\0" in relative:
            return None, relative
        if relative != "dlclist" and not relative.startswith("Android/"):
            return None, relative
        full = os.path.realpath(os.path.join(self.store, *relative.split("/")))
        if not full.startswith(os.path.realpath(self.store) + os.sep) or not os.path.isfile(full):
            return None, relative
        return full, relative

    def do_GET(self):
        full, relative = self.file_for(self.path)
        if full is None:
            self.send_error(404, "Not in the store")
            return
        with open(full, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        file_id = relative[len("Android/"):] if relative.startswith("Android/") else None
        if file_id in self.stalled:
            # Half the file, then silence: the player's stall time-out must report it.
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.log_message("stalling %s after %d of %d bytes", relative, len(body) // 2, len(body))
            self.quiet.wait()
            return
        self.send_body(body)

    def send_body(self, body):
        if not self.rate:
            self.wfile.write(body)
            return
        chunk = max(1, self.rate // 20)
        for start in range(0, len(body), chunk):
            if self.quiet.is_set():
                return
            self.wfile.write(body[start:start + chunk])
            self.wfile.flush()
            time.sleep(chunk / self.rate)

    def do_POST(self):
        self.send_error(405, "The store only answers GET")

    do_PUT = do_DELETE = do_PATCH = do_POST

    def log_message(self, fmt, *args):
        # The query (the store's parameters) stays out of the log.
        sys.stderr.write("%s %s\n" % (self.log_date_time_string(), (fmt % args).split("?")[0]))


def stop(*_):
    raise KeyboardInterrupt


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=8765)
    parser.add_argument("--source", default=os.path.join(HERE, "songs"), help="pack folders (default tools/packs/songs)")
    parser.add_argument("--store", default=os.path.join(ROOT, "build", "packs-store"), help="the built store")
    parser.add_argument("--no-build", action="store_true", help="serve the store as it is")
    parser.add_argument("--updated", action="append", default=[], metavar="ID", help="a file with a new date")
    parser.add_argument("--stall", action="append", default=[], metavar="ID", help="a file that stalls halfway")
    parser.add_argument("--rate", type=int, default=0, help="bytes a second per file (default: no limit)")
    args = parser.parse_args()

    if not args.no_build:
        build(args.source, args.store, args.updated)
    elif args.updated:
        parser.error("--updated needs a build")
    if not os.path.isfile(os.path.join(args.store, "dlclist")):
        parser.error("%s holds no dlclist" % args.store)

    StoreHandler.store = args.store
    StoreHandler.stalled = frozenset(args.stall)
    StoreHandler.rate = max(0, args.rate)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), StoreHandler)
    server.daemon_threads = True
    # A terminate request stops it as Ctrl-C does (a background job may ignore SIGINT).
    signal.signal(signal.SIGTERM, stop)
    address = "http://127.0.0.1:%d/" % server.server_address[1]
    print("serving %s at %s" % (os.path.relpath(args.store), address), flush=True)
    print('point the game here: {"DLCBlobLink": "%s"} in settings.json of its storage folder' % address, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        StoreHandler.quiet.set()
        server.server_close()


if __name__ == "__main__":
    main()
