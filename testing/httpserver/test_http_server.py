"""Local HTTP and HTTPS server for the web-service clients' tests.

Usage: test_http_server.py <folder> <certificate> <key>
Prints "PORTS <http> <https>" once both listen on 127.0.0.1. Every request is recorded in the
folder as req-NNNN.head (request line with the scheme, then the header lines) and req-NNNN.body.
Replies come from <folder>/routes.txt, read at each request: tab-separated lines of path, status,
delay in ms, mode ("normal" or "truncate"), body file name ("-" for none) and Location ("-" for
none); the last line for a path wins, unknown paths get 404. A path "p?text" serves requests to p
whose query holds the text, before the line for p itself. GET /__quit stops the server.
"""
import http.server
import os
import select
import ssl
import sys
import threading
import time

folder, cert, key = sys.argv[1], sys.argv[2], sys.argv[3]
lock = threading.Lock()
counter = [0]
servers = []


def routes():
    table = {}
    try:
        with open(os.path.join(folder, "routes.txt"), encoding="utf-8") as f:
            for line in f:
                cells = line.rstrip("\n").split("\t")
                if len(cells) == 6:
                    table[cells[0]] = cells[1:]
    except FileNotFoundError:
        pass
    return table


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    # The TLS handshake runs here, on the connection's own thread, so that a client that never
    # finishes it holds up no other connection.
    def setup(self):
        self.handshake_failed = False
        if isinstance(self.request, ssl.SSLSocket):
            self.request.settimeout(10)
            try:
                self.request.do_handshake()
            except (ssl.SSLError, OSError):
                self.handshake_failed = True
        super().setup()

    def handle(self):
        if not self.handshake_failed:
            super().handle()

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            data = b""
            while True:
                size = int(self.rfile.readline().strip(), 16)
                if size == 0:
                    self.rfile.readline()
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        return self.rfile.read(int(self.headers.get("Content-Length", "0")))

    def record(self, body):
        with lock:
            counter[0] += 1
            name = os.path.join(folder, "req-%04d" % counter[0])
        head = "%s %s %s\n" % (self.command, self.path, self.server.scheme)
        head += "".join("%s: %s\n" % (k, v) for k, v in self.headers.items())
        with open(name + ".body", "wb") as f:
            f.write(body)
        with open(name + ".head", "w", encoding="utf-8") as f:
            f.write(head)

    def answer(self):
        path, _, query = self.path.partition("?")
        if path == "/__quit":
            self.send_response(200)
            self.send_header("Content-Length", "0")
            self.end_headers()
            for server in servers:
                threading.Thread(target=server.shutdown).start()
            return
        self.record(self.read_body())
        table = routes()
        route = next((v for k, v in table.items() if k.startswith(path + "?") and k[len(path) + 1:] in query),
                     table.get(path))
        if route is None:
            route = ["404", "0", "normal", "-", "-"]
        status, delay, mode, body_file, location = route
        body = b""
        if body_file != "-":
            with open(os.path.join(folder, body_file), "rb") as f:
                body = f.read()
        time.sleep(int(delay) / 1000.0)
        self.send_response(int(status))
        if location != "-":
            self.send_header("Location", location)
        length = len(body) + (100 if mode == "truncate" else 0)
        self.send_header("Content-Length", str(length))
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            self.wfile.write(body)
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass
        self.close_connection = True

    do_GET = answer
    do_POST = answer


def serve(scheme):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.scheme = scheme
    if scheme == "https":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    servers.append(server)
    return server


plain = serve("http")
secure = serve("https")
threads = [threading.Thread(target=s.serve_forever) for s in servers]
for t in threads:
    t.start()
print("PORTS %d %d" % (plain.server_address[1], secure.server_address[1]), flush=True)


def end_with_the_test():
    # The test reads the ports and keeps the pipe open until it asks the server to quit; a test
    # that ended without asking (it crashed, a sanitizer ended it) closes the pipe, and the server
    # goes too instead of holding the test runner's output open.
    watch = select.poll()
    watch.register(sys.stdout.fileno(), select.POLLERR)
    while True:
        if watch.poll(500):
            os._exit(0)


threading.Thread(target=end_with_the_test, daemon=True).start()
for t in threads:
    t.join()
