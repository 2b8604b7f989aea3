#!/usr/bin/env python3
"""Reads a model 340 data file by the record tables of the return: every
record 500 bytes without line ends, the declarant's count and totals equal
to what the detail records add up to, each detail record's fixed fields.

usage: read340.py FILE   (exit 0 when it holds; prints the record count)
"""
import sys


def num(field, what):
    if not field.isdigit():
        raise ValueError("%s: not a number %r" % (what, field))
    return int(field)


def numsig(field, what):
    if field[0] not in " N":
        raise ValueError("%s: bad sign %r" % (what, field))
    value = num(field[1:], what)
    return -value if field[0] == "N" else value


# The operation keys of the design, by book (a blank for the usual one).
ISSUED_KEYS = " ABCDEGHIJKMNOQRSTUVWXZ12345678"
RECEIVED_KEYS = " ABCDFGHIJKLPQRSWXZ12345678"


def check(path):
    data = open(path, "rb").read()
    errors = []
    if len(data) % 500 or not data:
        return ["size %d is not a multiple of 500" % len(data)]
    if b"\r" in data or b"\n" in data:
        errors.append("line ends in the file")
    records = [data[i:i + 500].decode("cp1252") for i in range(0, len(data), 500)]

    def at(rec, first, last):
        return rec[first - 1:last]

    one = records[0]
    if at(one, 1, 4) != "1340":
        errors.append("type 1 kind")
    year = at(one, 5, 8)
    if at(one, 58, 58) != "T" or at(one, 108, 110) != "340" or at(one, 111, 114) != year or at(one, 117, 120) != "0001":
        errors.append("type 1 constants")
    if at(one, 123, 135) != "0" * 13 or at(one, 201, 500).strip():
        errors.append("type 1 fill")
    base = tax = total = 0
    numbers = {}
    for n, rec in enumerate(records[1:], start=1):
        try:
            if at(rec, 1, 8) != "2340" + year or at(rec, 9, 17) != at(one, 9, 17):
                errors.append("record %d: kind, year or declarant" % n)
            letter = at(rec, 99, 99)
            if letter not in "EFRSU":
                errors.append("record %d: book %r" % (n, letter))
            if at(rec, 100, 100) not in (ISSUED_KEYS if letter in "EFU" else RECEIVED_KEYS):
                errors.append("record %d: key" % n)
            num(at(rec, 101, 116), "dates")
            num(at(rec, 117, 121), "rate")
            line_base = numsig(at(rec, 122, 135), "base")
            numsig(at(rec, 136, 149), "vat")
            line_total = numsig(at(rec, 150, 163), "total")
            if numsig(at(rec, 164, 177), "zero") != 0:
                errors.append("record %d: 164-177" % n)
            base += line_base
            tax += line_total - line_base
            total += line_total
            # The number goes on by one within the issued books, within the
            # received books and within the intra-EU book, from 1.
            family = {"F": "E", "S": "R"}.get(letter, letter)
            running = int(at(rec, 218, 235).strip())
            if running != numbers.get(family, 0) + 1:
                errors.append("record %d: number %d after %d in book %s" % (n, running, numbers.get(family, 0), family))
            numbers[family] = running
            if letter in "EF":
                if at(rec, 236, 243) != "00000001" or at(rec, 244, 244) != "0" or at(rec, 246, 325).strip():
                    errors.append("record %d: issued tail" % n)
                num(at(rec, 366, 370), "surcharge rate")
                numsig(at(rec, 371, 384), "surcharge")
                num(at(rec, 445, 452), "payment date")
                num(at(rec, 453, 465), "payment")
            elif letter in "RS":
                if at(rec, 236, 253) != "0" * 17 + "1" or at(rec, 256, 335).strip() or numsig(at(rec, 336, 349), "z") != 0:
                    errors.append("record %d: received tail" % n)
                num(at(rec, 350, 357), "payment date")
                num(at(rec, 358, 370), "payment")
            else:
                if at(rec, 237, 237) not in "RD":
                    errors.append("record %d: intra-EU kind" % n)
        except ValueError as e:
            errors.append("record %d: %s" % (n, e))
    count = len(records) - 1
    if num(at(one, 138, 146), "count") != count:
        errors.append("count %s != %d records" % (at(one, 138, 146), count))
    for name, first, value in (("base", 147, base), ("tax", 165, tax), ("total", 183, total)):
        if numsig(at(one, first, first + 17), name) != value:
            errors.append("%s total %s != %d" % (name, at(one, first, first + 17), value))
    print("records %d" % count)
    return errors


def main():
    errors = check(sys.argv[1])
    for line in errors[:50]:
        print(line)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
