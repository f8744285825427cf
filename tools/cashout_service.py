#!/usr/bin/env python3
"""Development cash-out service for the game: the three endpoints over HTTPS on loopback.

    tools/cashout_service.py --data-dir ~/.local/share/merge-game

It makes a self-signed certificate and a fresh signing secret at start, listens on a free port
(or --port), and writes cashout.json into the game's data folder so that the next start of the
game talks to it. Every POST must carry a correct "sign" header. Stop it with Ctrl+C.
"""
import argparse
import hashlib
import http.server
import json
import os
import re
import secrets
import signal
import ssl
import string
import subprocess
import sys
import tempfile
import threading
import time

EVENTS = ["PassLevel", "FreePP", "CountTime", "LevelUp", "Combo", "FlyPP", "DailyClaim", "Gocha", "Progresspp", "Task"]
MAX_BODY = 64 * 1024
ADDRESS = re.compile(r"^([a-zA-Z0-9_\-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([a-zA-Z0-9\-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$")


def default_config():
    items = [{"name": "g0", "value": "20000", "item_conditions": []}]
    for i, cents in enumerate([500, 1000, 2000, 5000, 10000], start=1):
        items.append({"name": "g%d" % i, "value": str(cents), "item_conditions": [
            {"name": "active_day", "param": i, "text_id": "cond_active_day", "op": "moreThan"}]})
    rules = [{"name": "global_date_limit", "style": "direct", "pick_condition": "direct", "param": "100"}]
    for event in EVENTS:
        rules.append({"name": "event_with_interval", "style": "levitate", "pick_condition": "ad", "param": "0", "event": event})
    return {
        "items": items,
        "pop_rules": rules,
        "cash_rule": {"name": "cost_total", "params": ["0,0.5,1.5", "100,0.3,1", "150,0.1,0.5"]},
        "text_map": {"cond_active_day": {"en": "Play on $ days", "zh": "游戏 $ 天"}},
        "global_config": {"config_version": "dev-1"},
    }


def masked(body):
    try:
        data = json.loads(body)
    except ValueError:
        return "<not JSON>"
    if isinstance(data, dict):
        for key in ("device_id", "idfa"):
            if key in data:
                data[key] = "***"
        cash = data.get("cash_info")
        if isinstance(cash, dict):
            for key in ("paypal_account", "email"):
                if key in cash:
                    cash[key] = "***"
    return json.dumps(data, ensure_ascii=False)


def write_atomic(path, text):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    fd, temp = tempfile.mkstemp(dir=folder, prefix=".cashout-")
    with os.fdopen(fd, "w") as out:
        out.write(text)
        out.flush()
        os.fsync(out.fileno())
    os.replace(temp, path)


class Service:
    def __init__(self, args):
        self.args = args
        self.secret = "".join(secrets.choice(string.ascii_lowercase) for _ in range(18))
        self.lock = threading.Lock()
        self.reviews = 0
        self.log_path = os.path.join(args.folder, "requests.log")
        self.config = default_config()
        if args.config:
            with open(args.config) as f:
                self.config = json.load(f)

    def log(self, line):
        with self.lock, open(self.log_path, "a") as out:
            out.write(time.strftime("%H:%M:%S ") + line + "\n")


def make_handler(service):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):
            pass

        def cors(self):
            # Only the origins the service was started for (the web page's) may read its answers.
            origin = self.headers.get("Origin")
            if origin and origin in service.args.allow_origin:
                self.send_header("Access-Control-Allow-Origin", origin)
                self.send_header("Vary", "Origin")

        def answer(self, status, payload):
            data = json.dumps(payload, ensure_ascii=False).encode("utf-8")
            self.send_response(status)
            self.cors()
            self.send_header("Content-Type", "application/json;charset=utf-8")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_OPTIONS(self):
            origin = self.headers.get("Origin")
            if not origin or origin not in service.args.allow_origin:
                service.log("OPTIONS %s refused: origin" % self.path)
                self.send_response(403)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            service.log("OPTIONS %s" % self.path)
            self.send_response(204)
            self.cors()
            self.send_header("Access-Control-Allow-Methods", "GET, POST")
            self.send_header("Access-Control-Allow-Headers", "content-type, sign")
            self.send_header("Access-Control-Max-Age", "600")
            self.send_header("Content-Length", "0")
            self.end_headers()

        def do_GET(self):
            if self.path != "/timestamp":
                service.log("GET %s -> 404" % self.path)
                return self.answer(404, {"state": {"code": 404, "msg": "not found"}})
            stamp = int((time.time() + service.args.clock_offset) * 1000)
            service.log("GET /timestamp -> %d" % stamp)
            self.answer(200, {"timestamp": stamp})

        def do_POST(self):
            try:
                length = int(self.headers.get("Content-Length", "0"))
            except ValueError:
                length = -1
            if length < 0 or length > MAX_BODY:
                service.log("POST %s refused: body size" % self.path)
                return self.answer(413, {"state": {"code": 413, "msg": "body too large"}})
            body = self.rfile.read(length)
            sign = hashlib.md5(body + service.secret.encode()).hexdigest()
            if self.headers.get("sign", "") != sign:
                service.log("POST %s refused: bad sign" % self.path)
                return self.answer(401, {"state": {"code": 401, "msg": "bad sign"}})
            if self.headers.get("Content-Type", "") != "application/json;charset=utf-8":
                service.log("POST %s refused: content type" % self.path)
                return self.answer(415, {"state": {"code": 415, "msg": "content type"}})
            text = body.decode("utf-8", "replace")
            if self.path == "/v1/rule/get":
                service.log("POST /v1/rule/get %s mode=%s" % (masked(text), service.args.mode))
                if service.args.mode == "silent":
                    time.sleep(3600)
                    return
                if service.args.mode == "closed":
                    return self.answer(200, {"state": {"code": 1, "msg": "closed"}})
                return self.answer(200, {"state": {"code": 0, "msg": "ok"}, "data": service.config})
            if self.path == "/v1/cash/review":
                service.log("POST /v1/cash/review %s" % masked(text))
                try:
                    data = json.loads(text)
                    cash = data["cash_info"]
                    good = all(isinstance(cash.get(k), str) and ADDRESS.match(cash[k]) for k in ("email", "paypal_account"))
                except (ValueError, KeyError, TypeError):
                    good = False
                if service.args.review == "silent":
                    time.sleep(3600)
                    return
                if service.args.review == "garbage":
                    data = b"<html>busy</html>"
                    self.send_response(200)
                    self.cors()
                    self.send_header("Content-Type", "text/html")
                    self.send_header("Content-Length", str(len(data)))
                    self.end_headers()
                    self.wfile.write(data)
                    return
                if not good or service.args.review == "refuse":
                    return self.answer(200, {"state": {"code": 2, "msg": "refused"}})
                with service.lock:
                    service.reviews += 1
                    review_id = "R%06d" % service.reviews
                if service.args.review == "lost":
                    # Taken, but the answer never reaches the game (as after a time-out).
                    service.log("review %s taken; its answer is lost" % review_id)
                    self.close_connection = True
                    return
                return self.answer(200, {"state": {"code": 0, "msg": "ok"}, "data": {"review_id": review_id}})
            service.log("POST %s -> 404" % self.path)
            self.answer(404, {"state": {"code": 404, "msg": "not found"}})

    return Handler


def main():
    parser = argparse.ArgumentParser(description="Development cash-out service (HTTPS on loopback).")
    parser.add_argument("--data-dir", required=True, help="the game's data folder; cashout.json is written there")
    parser.add_argument("--folder", help="the service's own folder (certificate, request log); default: <data-dir>/cashout-service")
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (0: a free one)")
    parser.add_argument("--mode", choices=["open", "closed", "silent"], default="open",
                        help="open: code 0 with a configuration; closed: code 1; silent: never answers the configuration request")
    parser.add_argument("--review", choices=["accept", "refuse", "silent", "garbage", "lost"], default="accept",
                        help="accept: a review id; refuse: code 2; silent: never answers; garbage: an answer that is not JSON; "
                             "lost: takes the review but closes without an answer")
    parser.add_argument("--clock-offset", type=float, default=0, help="seconds added to the clock the service reports")
    parser.add_argument("--allow-origin", action="append", default=[], metavar="ORIGIN",
                        help="a web page's origin (http://host:port) that may call the service from a browser; repeatable")
    parser.add_argument("--config", help="a JSON file with the configuration's \"data\" to send instead of the built-in one")
    args = parser.parse_args()
    args.folder = args.folder or os.path.join(args.data_dir, "cashout-service")
    os.makedirs(args.folder, exist_ok=True)

    cert = os.path.join(args.folder, "cert.pem")
    key = os.path.join(args.folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-keyout", key, "-out", cert, "-days", "30", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.chmod(key, 0o600)

    service = Service(args)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(service))
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]

    settings = {"baseUrl": "https://127.0.0.1:%d" % port, "secret": service.secret, "caFile": os.path.abspath(cert)}
    write_atomic(os.path.join(args.data_dir, "cashout.json"), json.dumps(settings, indent=2) + "\n")
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    print("cash-out service on https://127.0.0.1:%d (%s), settings in %s" % (port, args.mode, os.path.join(args.data_dir, "cashout.json")),
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()
