#!/usr/bin/env python3
"""Reads a model 347 data file by the record tables of the return and checks
every field against the expected third parties (a JSON file with the
declarant and, per row, the sums the database gave).

usage: read347.py FILE EXPECTED.json   (exit 0 when every field holds)
"""
import json
import sys

ALPHABET = " &',-./0123456789:;ABCDEFGHIJKLMNOPQRSTUVWXYZ_\u00b4\u00c7\u00d1"
ACCENTS = {}
for base, forms in (("A", "\u00c1\u00c0\u00c2\u00c4"), ("E", "\u00c9\u00c8\u00ca\u00cb"), ("I", "\u00cd\u00cc\u00ce\u00cf"),
                    ("O", "\u00d3\u00d2\u00d4\u00d6"), ("U", "\u00da\u00d9\u00db\u00dc")):
    for f in forms:
        ACCENTS[f] = base


def validstr(text):
    out = []
    for c in text.upper():
        if c in ALPHABET:
            out.append(c)
        elif c in ACCENTS:
            out.append(ACCENTS[c])
        elif c in "()[]{}":
            out.append("-")
        elif c in "\u00ba\u00aa":
            out.append(".")
    return "".join(out)


def getnif(nif):
    s = "".join(c for c in nif.upper() if ("A" <= c <= "Z") or c.isdigit() and c.isascii())
    if len(s) != 9 and s:
        if s[0].isalpha():
            s = s[0] + s[1:].rjust(8, "0")
        elif s[-1].isalpha():
            digits = ""
            for c in s:
                if not c.isdigit():
                    break
                digits += c
            s = str(int(digits or "0")).rjust(8, "0") + s[-1]
    return s.ljust(9)[:9]


def pad(text, width):
    return text.ljust(width)[:width]


def foreign(row):
    return row["pais"].strip() not in ("", "ES")


def vat_number(row):
    return "".join(c for c in row["nif"].upper() if ("A" <= c <= "Z") or ("0" <= c <= "9"))


def records_of(rows, year):
    """The type 2 records of the parties: from 2014 the cash-basis
    operations of a party in a record of their own, after its others."""
    out = []
    for row in rows:
        if year < 2014 or row["criterioCaja"] == 0:
            out.append(dict(row, cash=False))
            continue
        ordinary = dict(row, cash=False, importe=row["importe"] - row["criterioCaja"])
        if ordinary["importe"] != 0 or any(ordinary["trimestres"]):
            out.append(ordinary)
        out.append(dict(row, cash=True, importe=row["criterioCaja"], trimestres=[0, 0, 0, 0]))
    return out


def signed_old(field):
    """An amount of the layouts before 2011: "N" in the first position when negative."""
    if field[0] == "N":
        return -num(field[1:])
    return num(field)


class Record:
    def __init__(self, raw):
        self.raw = raw
        self.text = raw.decode("cp1252")

    def at(self, first, last):
        return self.text[first - 1:last]


def num(field):
    if not field.isdigit():
        raise AssertionError("not a number: %r" % field)
    return int(field)


def numsig(field):
    if field[0] not in " N":
        raise AssertionError("bad sign: %r" % field)
    value = num(field[1:])
    return -value if field[0] == "N" else value


def layout(year):
    """(record length, line end) of the year."""
    if year >= 2011:
        return 500, b"\r\n"
    if year == 2010:
        return 500, b"\r\n"
    if year >= 2008:
        return 500, b""
    return 250, b"\r\n"


def check(path, expected):
    year = expected["year"]
    decl = expected["declarant"]
    rows = records_of(expected["rows"], year)
    data = open(path, "rb").read()
    length, end = layout(year)
    stride = length + len(end)
    errors = []

    def expect(cond, what):
        if not cond:
            errors.append(what)

    expect(len(data) == stride * (1 + len(rows)), "file size %d for %d rows" % (len(data), len(rows)))
    records = []
    for i in range(0, len(data), stride):
        records.append(Record(data[i:i + length]))
        expect(data[i + length:i + stride] == end, "line end of record %d" % (i // stride))
        if end == b"":
            expect(b"\r" not in data[i:i + length] and b"\n" not in data[i:i + length], "line break inside")
    if not records:
        return ["empty file"]

    one = records[0]
    total = sum(r["importe"] for r in rows)
    expect(one.at(1, 4) == "1347", "type 1 kind")
    expect(one.at(5, 8) == str(year), "type 1 year")
    expect(one.at(9, 17) == getnif(decl["nif"]), "type 1 nif")
    name = decl["razonSocial"].strip() or decl["nombre"]
    expect(one.at(18, 57) == pad(validstr(name), 40), "type 1 name")
    expect(one.at(58, 58) == "T", "type 1 support")
    expect(one.at(59, 67) == pad("".join(c for c in decl["telefono"] if c.isdigit()), 9), "type 1 phone")
    expect(one.at(68, 107) == pad(validstr(decl["contacto"]), 40), "type 1 contact")
    expect(one.at(108, 120) == "347%d%06d" % (year, decl["numero"]), "type 1 declaration number")
    expect(one.at(121, 135) == "  " + "0" * 13, "type 1 previous declaration")
    expect(num(one.at(136, 144)) == len(rows), "type 1 count")
    if year >= 2011:
        expect(numsig(one.at(145, 160)) == total, "type 1 total %s != %d" % (one.at(145, 160), total))
        if year >= 2014:
            expect(one.at(161, 169) == "0" * 9, "type 1 zeros")
            expect(numsig(one.at(170, 185)) == 0, "type 1 second amount")
            blank_from = 186
        else:
            expect(one.at(161, 184) == "0" * 24, "type 1 zeros")
            blank_from = 185
    else:
        expect(signed_old(one.at(145, 159)) == total, "type 1 total %s != %d" % (one.at(145, 159), total))
        expect(one.at(160, 183) == "0" * 24, "type 1 zeros")
        blank_from = 184
    expect(one.at(blank_from, length).strip() == "", "type 1 blank fill")

    for n, (rec, row) in enumerate(zip(records[1:], rows), start=1):
        def e(cond, what):
            expect(cond, "row %d (%s): %s" % (n, row["cuenta"], what))
        e(rec.at(1, 8) == "2347" + str(year), "kind and year")
        e(rec.at(9, 17) == getnif(decl["nif"]), "declarant nif")
        e(rec.at(18, 26) == (" " * 9 if foreign(row) else getnif(row["nif"])), "nif")
        e(rec.at(27, 35) == " " * 9, "representative")
        e(rec.at(36, 75) == pad(validstr(row["razonSocial"].strip() or row["titulo"]), 40), "name")
        e(rec.at(76, 76) == "D", "kind of declared")
        pais = row["pais"].strip()
        if pais in ("", "ES"):
            prov = row["cpostal"].strip()[:2].rjust(2, "0") + "   "
        else:
            prov = pad("99" + pais, 5)
        e(rec.at(77, 81) == prov, "province %r" % rec.at(77, 81))
        e(rec.at(82, 82) == row["clave"], "key")
        if year >= 2011:
            cash = row["cash"]
            e(numsig(rec.at(83, 98)) == row["importe"], "amount")
            e(rec.at(99, 99) == " ", "99")
            e(rec.at(100, 100) == ("X" if row["arrendamiento"] != 0 else " "), "lease mark")
            e(rec.at(101, 115) == "0" * 15 and rec.at(116, 116) == " " and rec.at(117, 135) == "0" * 19, "101-135")
            for q in range(4):
                start = 136 + 32 * q
                want = row["trimestres"][q]
                e(numsig(rec.at(start, start + 15)) == want, "quarter %d" % (q + 1))
                e(rec.at(start + 16, start + 16) == " " and rec.at(start + 17, start + 31) == "0" * 15, "quarter tail")
            if year >= 2014:
                e(rec.at(264, 280) == pad(vat_number(row) if foreign(row) else "", 17), "EU VAT number")
                e(rec.at(281, 281) == ("X" if cash else " "), "cash mark")
                e(rec.at(282, 283) == "  ", "282-283")
                e(numsig(rec.at(284, 299)) == (row["cobrado"] if cash else 0), "cash amount")
                e(rec.at(300, 500).strip() == "", "300-500")
            else:
                e(rec.at(264, 500).strip() == "", "264-500")
        else:
            e(signed_old(rec.at(83, 97)) == row["importe"], "amount")
            e(rec.at(98, 99) == "  ", "98-99")
            if year == 2010:
                e(rec.at(100, 133) == "0" * 34 and rec.at(134, 500).strip() == "", "2010 tail")
            elif year >= 2008:
                e(rec.at(100, 129) == "0" * 30 and rec.at(130, 500).strip() == "", "2008 tail")
            else:
                e(rec.at(98, 250).strip() == "", "tail")
    return errors


def main():
    errors = check(sys.argv[1], json.load(open(sys.argv[2], encoding="utf-8")))
    for line in errors[:50]:
        print(line)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
