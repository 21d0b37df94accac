#!/usr/bin/env python3
"""Reads Corvena's udev rule as udev would and checks what it must do.

Usage: check_udev_rules.py RULES_FILE METAINFO_FILE

Every line must be a list of KEY[{attr}]OP"value" pairs with a key and an
operator udev knows; every GOTO must have its LABEL. Then: each bridge is
given to the logged-in user (uaccess) and hidden from ModemManager on its tty,
the FTDI latency timer is set to 1 on the usb-serial device, the file sorts
before the rule that applies uaccess, and the AppStream data names exactly
the bridges the rule covers.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

# Keys that only compare, keys that only assign, and keys that do both.
MATCH_ONLY = {"ACTION", "DEVPATH", "KERNEL", "KERNELS", "SUBSYSTEM", "SUBSYSTEMS",
              "DRIVER", "DRIVERS", "ATTRS", "TAGS", "TEST", "PROGRAM", "RESULT", "CONST"}
ASSIGN_ONLY = {"OWNER", "GROUP", "MODE", "SECLABEL", "RUN", "LABEL", "GOTO",
               "OPTIONS", "WAIT_FOR", "IMPORT"}
BOTH = {"ATTR", "SYSCTL", "ENV", "TAG", "NAME", "SYMLINK"}
WITH_ATTRIBUTE = {"ATTR", "ATTRS", "SYSCTL", "ENV", "TEST", "IMPORT", "RUN", "SECLABEL", "CONST"}
MATCH_OPS = {"==", "!="}
ASSIGN_OPS = {"=", "+=", "-=", ":="}

PAIR = re.compile(r'\s*([A-Z_]+)(?:\{([^}]*)\})?\s*(==|!=|\+=|-=|:=|=)\s*"((?:[^"\\]|\\.)*)"\s*(,|$)')

# The bridges: vendor -> products.
BRIDGES = {
    "0403": {"6001", "6010", "6011", "6014", "6015"},  # FTDI
    "1a86": {"7523", "7522", "5523", "55d4"},          # WCH CH340/CH341/CH9102
    "10c4": {"ea60", "ea70", "ea71"},                  # Silicon Labs CP210x
    "067b": {"2303", "23a3", "23c3", "23d3"},          # Prolific PL2303
}


def parse(path):
    """Returns the rules as lists of (key, attribute, operator, value)."""
    rules, errors = [], []
    with open(path, encoding="utf-8") as f:
        text = f.read().replace("\\\n", "")
    for number, line in enumerate(text.splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        pairs, pos = [], 0
        while pos < len(line):
            m = PAIR.match(line, pos)
            if not m:
                errors.append(f"line {number}: cannot read from column {pos + 1}: {line[pos:]}")
                break
            key, attr, op, value, _ = m.groups()
            if key in MATCH_ONLY:
                allowed = MATCH_OPS
            elif key in ASSIGN_ONLY:
                allowed = ASSIGN_OPS
            elif key in BOTH:
                allowed = MATCH_OPS | ASSIGN_OPS
            else:
                errors.append(f"line {number}: unknown key {key}")
                allowed = set()
            if allowed and op not in allowed:
                errors.append(f"line {number}: {key} does not take {op}")
            if (attr is not None) != (key in WITH_ATTRIBUTE) and key not in {"IMPORT", "RUN"}:
                errors.append(f"line {number}: {key} {'needs' if attr is None else 'takes no'} {{attribute}}")
            pairs.append((key, attr, op, value))
            pos = m.end()
        if not any(op in ASSIGN_OPS for _, _, op, _ in pairs):
            errors.append(f"line {number}: a rule that assigns nothing")
        rules.append(pairs)
    labels = {v for r in rules for k, _, _, v in r if k == "LABEL"}
    for r in rules:
        for k, _, _, v in r:
            if k == "GOTO" and v not in labels:
                errors.append(f"GOTO {v} has no LABEL")
    return rules, errors


def alternatives(value):
    return set(value.split("|"))


def has(rule, key, attr, op, value):
    return (key, attr, op, value) in rule


def check(rules_path, metainfo_path):
    rules, errors = parse(rules_path)

    if not os.path.basename(rules_path) < "73-seat-late.rules":
        errors.append("the rule must sort before 73-seat-late.rules, which applies uaccess")

    covered = set()
    for rule in rules:
        if has(rule, "SUBSYSTEM", None, "==", "tty"):
            vendor = [v for k, a, o, v in rule if k == "ATTRS" and a == "idVendor" and o == "=="]
            products = [v for k, a, o, v in rule if k == "ATTRS" and a == "idProduct" and o == "=="]
            if len(vendor) != 1 or len(products) != 1:
                errors.append(f"a tty rule without one vendor and one product match: {rule}")
                continue
            if not has(rule, "TAG", None, "+=", "uaccess"):
                errors.append(f"vendor {vendor[0]}: no TAG+=\"uaccess\"")
            if not has(rule, "ENV", "ID_MM_DEVICE_IGNORE", "=", "1"):
                errors.append(f"vendor {vendor[0]}: no ENV{{ID_MM_DEVICE_IGNORE}}=\"1\"")
            covered |= {(vendor[0], p) for p in alternatives(products[0])}
    wanted = {(v, p) for v, ps in BRIDGES.items() for p in ps}
    if covered != wanted:
        errors.append(f"bridges missing: {sorted(wanted - covered)}, unexpected: {sorted(covered - wanted)}")

    latency = [r for r in rules if has(r, "ATTR", "latency_timer", "=", "1")]
    if len(latency) != 1:
        errors.append("no single rule sets ATTR{latency_timer}=\"1\"")
    else:
        r = latency[0]
        if not (has(r, "SUBSYSTEM", None, "==", "usb-serial") and has(r, "DRIVER", None, "==", "ftdi_sio")):
            errors.append("the latency timer is set outside SUBSYSTEM==\"usb-serial\", DRIVER==\"ftdi_sio\"")

    # The AppStream data tells software centres which hardware the package serves.
    root = ET.parse(metainfo_path).getroot()
    aliases = {m.text.strip() for m in root.iter("modalias")}
    expected = {f"usb:v{v.upper()}p{p.upper()}d*" for v, p in covered}
    if aliases != expected:
        errors.append(f"metainfo modaliases differ from the rule: missing {sorted(expected - aliases)}, "
                      f"extra {sorted(aliases - expected)}")
    return errors


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    errors = check(sys.argv[1], sys.argv[2])
    for e in errors:
        print(f"{sys.argv[1]}: {e}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
