#!/usr/bin/env python3
"""Writes field_cipher_vectors.txt: the older stored form of a password field for a few
texts, computed apart from the program: Python's own GBK codec and an RC4 written here,
which is first checked against OpenSSL's RC4 (OpenSSL takes only 16-byte keys, so the
check uses one; RC4's key schedule repeats any key the same way).

Run: python3 make_field_vectors.py > field_cipher_vectors.txt
Lines: label TAB key TAB plain text (UTF-8) TAB stored form."""
import subprocess


def rc4(key: bytes, data: bytes) -> bytes:
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256
        s[i], s[j] = s[j], s[i]
    out = bytearray()
    i = j = 0
    for byte in data:
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) % 256])
    return bytes(out)


def check_against_openssl() -> None:
    key = bytes(range(1, 17))
    data = "口令 check ✓".encode("utf-8")
    theirs = subprocess.run(
        ["openssl", "enc", "-rc4", "-K", key.hex(), "-nosalt", "-provider", "legacy", "-provider", "default"],
        input=data, capture_output=True, check=True).stdout
    assert theirs == rc4(key, data), "RC4 differs from OpenSSL"


def stored(plain: str, key: str) -> str:
    return "".join(f"{b}?" for b in rc4(key.encode("gbk"), plain.encode("gb18030")))


check_against_openssl()
long_text = ("密码Ab1-箱" * 40)[:255]
assert len(long_text) == 255
for label, key, plain in [
    ("empty", "brm", ""),
    ("one", "brm", "a"),
    ("one-chinese", "brm", "密"),
    ("chinese", "brm", "银行卡密码：六个八"),
    ("255", "brm", long_text),
    ("other-key", "xyz", "银行卡密码：六个八"),
]:
    print(f"{label}\t{key}\t{plain}\t{stored(plain, key)}")
