#!/usr/bin/env python3
"""A stand-in for the agency's submission page and service, over HTTPS on
127.0.0.1. It serves a client page with the fields the program fills and
reads, and answers a posted request with a SOAP answer that accepts every
invoice it names. Each request is noted in the log with the client
certificate's common name ("-" without one). Prints its port."""

import argparse
import http.server
import re
import ssl
import sys
import time

PAGE = "/static_files/common/internet/dep/explotacion/ws/ClienteWSAEAT2.html"

CLIENT_PAGE = b"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Cliente</title>
<style>input,button{display:block;margin:20px;width:300px;height:40px}</style></head>
<body>
<input id="end-point" type="text">
<input id="EPT" type="hidden">
<input id="fichero" type="file">
<button id="Enviar">Enviar</button>
<div id="divDatosRespuesta"></div>
<script>
document.getElementById('Enviar').addEventListener('click', async function () {
  var f = document.getElementById('fichero').files[0];
  if (!f) return;
  var text = await f.text();
  var to = document.getElementById('end-point').value || document.getElementById('EPT').value;
  var r = await fetch(to, {method: 'POST', body: text, headers: {'Content-Type': 'text/xml; charset=utf-8'}});
  document.getElementById('divDatosRespuesta').textContent = await r.text();
});
</script></body></html>"""


def answer(request):
    lines = []
    for block in re.findall(r"<siiLR:IDFactura>(.*?)</siiLR:IDFactura>", request, re.S):
        nif = re.search(r"<sii:NIF>(.*?)</sii:NIF>", block, re.S)
        num = re.search(r"<sii:NumSerieFacturaEmisor>(.*?)</sii:NumSerieFacturaEmisor>", block, re.S)
        date = re.search(r"<sii:FechaExpedicionFacturaEmisor>(.*?)</sii:FechaExpedicionFacturaEmisor>", block, re.S)
        if not (nif and num and date):
            continue
        lines.append(
            "<siiR:RespuestaLinea><siiR:IDFactura><sii:IDEmisorFactura><sii:NIF>%s</sii:NIF></sii:IDEmisorFactura>"
            "<sii:NumSerieFacturaEmisor>%s</sii:NumSerieFacturaEmisor>"
            "<sii:FechaExpedicionFacturaEmisor>%s</sii:FechaExpedicionFacturaEmisor></siiR:IDFactura>"
            "<siiR:EstadoRegistro>Correcto</siiR:EstadoRegistro></siiR:RespuestaLinea>"
            % (nif.group(1), num.group(1), date.group(1)))
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            '<env:Envelope xmlns:env="http://schemas.xmlsoap.org/soap/envelope/"><env:Body>'
            '<siiR:RespuestaLRFacturasEmitidas xmlns:siiR="urn:r" xmlns:sii="urn:s">'
            '<siiR:CSV>CSVPRUEBA0001</siiR:CSV><siiR:EstadoEnvio>Correcto</siiR:EstadoEnvio>%s'
            '</siiR:RespuestaLRFacturasEmitidas></env:Body></env:Envelope>' % "".join(lines)).encode("utf-8")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--client-ca")
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    log = open(args.log, "a", encoding="utf-8")

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *a):
            pass

        def note(self, what):
            cert = self.connection.getpeercert() or {}
            names = [v for rdn in cert.get("subject", ()) for k, v in rdn if k == "commonName"]
            log.write("%s %s %s\n" % (what, self.path, names[0] if names else "-"))
            log.flush()

        def send(self, status, body, kind):
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            self.note("GET")
            if self.path == PAGE:
                self.send(200, CLIENT_PAGE, "text/html; charset=utf-8")
            else:
                self.send(404, b"", "text/plain")

        def do_POST(self):
            length = min(int(self.headers.get("Content-Length", "0")), 50 * 1024 * 1024)
            body = self.rfile.read(length).decode("utf-8", "replace")
            self.note("POST")
            self.send(200, answer(body), "text/xml; charset=utf-8")

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    if args.client_ca:
        context.verify_mode = ssl.CERT_REQUIRED
        context.load_verify_locations(args.client_ca)
    class Server(http.server.ThreadingHTTPServer):
        # The handshake in the request's thread; a refused one closes only
        # after the client had time to read the alert, which an early
        # close (a reset) could overtake.
        def get_request(self):
            sock, address = self.socket.accept()
            return context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), address

        def finish_request(self, request, client_address):
            try:
                request.do_handshake()
            except (ssl.SSLError, OSError):
                time.sleep(1)
                return
            super().finish_request(request, client_address)

    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
