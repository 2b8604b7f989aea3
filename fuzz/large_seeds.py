#!/usr/bin/env python3
"""Writes the seeds too large to keep in git into a target's corpus folder."""
import os
import sys

MB = 1024 * 1024


def printform_load(folder):
    with open(os.path.join(folder, 'large-text.qvfto'), 'wb') as f:
        f.write(b'<Formato><Descripcion>' + b'x' * (10 * MB) + b'</Descripcion></Formato><Pagina/>')


def rtf(folder):
    with open(os.path.join(folder, 'deep-groups.rtf'), 'wb') as f:
        f.write(b'{\\rtf1 ' + b'{\\b ' * MB + b'x' + b'}' * MB + b'y}')
    with open(os.path.join(folder, 'long-binary.rtf'), 'wb') as f:
        f.write(b'{\\rtf1 a{\\pict\\pngblip\\bin99999999999 ' + b'}{\\' * MB + b'}b}')


def balanceformat(folder):
    with open(os.path.join(folder, 'deep-items.bal'), 'wb') as f:
        f.write(b'<BALANCE><COLUMNA>' + b'<GRUPO><TITULO>A) x</TITULO>' * 10000 + b'</COLUMNA></BALANCE>')
    with open(os.path.join(folder, 'long-formula.bal'), 'wb') as f:
        f.write(b'<BALANCE><FORMULA>' + b'(' * (MB // 2) + b'#1' + b'+ "ab"' * (MB // 2) + b'</FORMULA></BALANCE>')


def expression(folder):
    with open(os.path.join(folder, 'deep-parentheses.txt'), 'wb') as f:
        f.write(b'(' * 100000 + b'1' + b')' * 100000)
    with open(os.path.join(folder, 'long-chain.txt'), 'wb') as f:
        f.write(b'1' + b' + N' * (MB // 4))
    with open(os.path.join(folder, 'many-fields.txt'), 'wb') as f:
        f.write(b'[N][A]' * (MB // 8))


def versionfile(folder):
    with open(os.path.join(folder, 'huge.txt'), 'wb') as f:
        f.write(b'LODRIXUPD VERSION 2.10|TAMANIO 1|SHA-256 ' + b'0' * 64 + b'|' + b'x' * (4 * MB))
    with open(os.path.join(folder, 'many-keys.txt'), 'wb') as f:
        f.write(b'LODRIXUPD' + b'VERSION ' * (MB // 8))


def sii_respuesta(folder):
    with open(os.path.join(folder, 'deep-nesting.xml'), 'wb') as f:
        f.write(b'\x00<e:Envelope xmlns:e="u"><e:Body><r:RespuestaLRFacturasEmitidas xmlns:r="v"><r:RespuestaLinea>'
                + b'<a>' * 200000 + b'</a>' * 200000 + b'</r:RespuestaLinea></r:RespuestaLRFacturasEmitidas></e:Body></e:Envelope>')
    with open(os.path.join(folder, 'many-lines.xml'), 'wb') as f:
        line = (b'<r:RespuestaLinea><r:IDFactura><NIF>B12345678</NIF><NumSerieFacturaEmisor>F-1</NumSerieFacturaEmisor>'
                b'<FechaExpedicionFacturaEmisor>02-01-2024</FechaExpedicionFacturaEmisor></r:IDFactura>'
                b'<r:EstadoRegistro>Correcto</r:EstadoRegistro></r:RespuestaLinea>')
        f.write(b'\x01<e:Envelope xmlns:e="u"><e:Body><r:RespuestaLRFacturasEmitidas xmlns:r="v"><r:CSV>C</r:CSV>'
                + line * 20000 + b'</r:RespuestaLRFacturasEmitidas></e:Body></e:Envelope>')


if __name__ == '__main__':
    name, folder = sys.argv[1], sys.argv[2]
    generator = globals().get(name)
    if callable(generator):
        generator(folder)
