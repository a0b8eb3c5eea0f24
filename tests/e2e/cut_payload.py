#!/usr/bin/env python3
"""Writes the first half of a compressed payload: data that ends before its END_OF_STREAM.
Usage: cut_payload.py IN OUT"""
import sys

with open(sys.argv[1], "rb") as source:
    data = source.read()
with open(sys.argv[2], "wb") as target:
    target.write(data[: len(data) // 2])
