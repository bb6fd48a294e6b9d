# Every host of the memory runs on 127.0.0.1: the update file is missing (HEAD 404),
# every other request gets a small 115 answer. Prints its port; the path of each GET and
# POST goes to the file named by the first argument, if any.
import http.server, sys, json
class H(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *a): pass
    def answer(self, body):
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Content-Type", "text/plain")
        self.end_headers()
        if self.command != "HEAD": self.wfile.write(body)
    def do_HEAD(self):
        self.send_response(404); self.send_header("Content-Length", "0"); self.end_headers()
    def do_GET(self):
        if len(sys.argv) > 1:
            with open(sys.argv[1], "a") as log: log.write(self.path + "\n")
        self.answer(json.dumps({"State": True, "FileName": "a.rar", "DownloadUrl": [{"Url": "http://127.0.0.1:9/f/1.rar"}]}).encode())
    def do_POST(self):
        n = int(self.headers.get("Content-Length", "0")); self.rfile.read(n); self.do_GET()
s = http.server.ThreadingHTTPServer(("127.0.0.1", 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
