"""The maker's update folder for the update check tests: serves a folder on loopback, over TLS
when given a certificate, and answers the listed paths with a redirect.

Usage: update_server.py FOLDER [--tls CERT KEY] [--redirect PATH URL]...
Prints "port N" once it listens.
"""

import argparse
import functools
import http.server
import ssl
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('folder')
    parser.add_argument('--tls', nargs=2, metavar=('CERT', 'KEY'))
    parser.add_argument('--redirect', nargs=2, action='append', default=[], metavar=('PATH', 'URL'))
    args = parser.parse_args()
    redirects = dict(args.redirect)

    class Handler(http.server.SimpleHTTPRequestHandler):
        def do_GET(self):
            if self.path in redirects:
                self.send_response(302)
                self.send_header('Location', redirects[self.path])
                self.send_header('Content-Length', '0')
                self.end_headers()
                return
            super().do_GET()

        def log_message(self, *unused):
            pass

    server = http.server.ThreadingHTTPServer(
        ('127.0.0.1', 0), functools.partial(Handler, directory=args.folder))
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print('port %d' % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
