#!/usr/bin/env python3
"""Writes the seeds too large to keep in git into a target's corpus folder."""
import os
import sys

MB = 1024 * 1024


def printform_load(folder):
    with open(os.path.join(folder, 'large-text.qvfto'), 'wb') as f:
        f.write(b'<Formato><Descripcion>' + b'x' * (10 * MB) + b'</Descripcion></Formato><Pagina/>')


if __name__ == '__main__':
    name, folder = sys.argv[1], sys.argv[2]
    generator = globals().get(name)
    if callable(generator):
        generator(folder)
