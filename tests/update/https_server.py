"""A test update server on 127.0.0.1 over HTTPS.

Serves the files of ROOT. A folder URL answers with ROOT/<folder>/listing.html when it exists,
else with a listing of the folder in the server's format (first line names the host). Beside a
file, a marker changes how it is served: "<name>.hang" never answers, "<name>.redirect" sends a
redirect to the URL it contains, "<name>.truncate" announces more bytes than it sends.
Prints the port on its first line of output.
"""
import http.server
import os
import ssl
import sys
import time
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send_body(self, body, length=None):
        self.send_response(200)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)

    def listing(self, folder, url_path):
        lines = ["<html><head><title>127.0.0.1 - %s</title></head><body>" % url_path]
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if os.path.isfile(path) and not name.endswith((".hang", ".redirect", ".truncate")):
                lines.append('12/16/2026  1:00 AM %12d <A HREF="%s%s">%s</A><br>'
                             % (os.path.getsize(path), url_path, urllib.parse.quote(name), name))
        return ("\r\n".join(lines) + "</body></html>\r\n").encode()

    def do_GET(self):
        url_path = urllib.parse.urlsplit(self.path).path
        local = os.path.join(self.server.root, urllib.parse.unquote(url_path).lstrip("/"))
        if os.path.exists(local + ".hang"):
            time.sleep(3600)
            return
        if os.path.exists(local + ".redirect"):
            with open(local + ".redirect") as f:
                target = f.read().strip()
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if url_path.endswith("/") and os.path.isdir(local):
            given = os.path.join(local, "listing.html")
            if os.path.exists(given):
                with open(given, "rb") as f:
                    self.send_body(f.read())
            else:
                self.send_body(self.listing(local, url_path))
            return
        if not os.path.isfile(local):
            self.send_error(404)
            return
        with open(local, "rb") as f:
            body = f.read()
        if os.path.exists(local + ".truncate"):
            self.send_body(body[: len(body) // 2], len(body))
            self.close_connection = True
            return
        self.send_body(body)


def main():
    root, cert, key = sys.argv[1:4]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.root = root
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
