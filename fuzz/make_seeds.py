#!/usr/bin/env python3
# Writes a small seed corpus per fuzz target into the folder given as the only argument.
import os
import sys

BOMS = [b"", b"\xef\xbb\xbf", b"\xff\xfe", b"\xfe\xff"]


def utf16(text, big):
    return text.encode("utf-16-be" if big else "utf-16-le")


def text_seeds():
    texts = ["", "a", "a\r\nb\r\n", "a\nb", "a\rb\r", "a\r\r\nb\n\r", "/home/u/notes.txt\r\n@skip\r\n// c\r\n",
             "\u00e4\u00f6\u00fc\r\n\U0001F600\n", "x" * 300]
    seeds = []
    for text in texts:
        seeds.append(text.encode("utf-8"))
        seeds.append(b"\xef\xbb\xbf" + text.encode("utf-8"))
        seeds.append(b"\xff\xfe" + utf16(text, False))
        seeds.append(b"\xfe\xff" + utf16(text, True))
    seeds += [b"\xef\xbb\xbf\xef\xbb\xbfa", b"\xff\xfe\x00\xd8a\x00", b"\xff\xfea", b"a\xff\xc3(b\x00c"]
    return seeds


def with_mode(seeds):
    # fuzzText: an even first byte reads the rest as UTF-8, an odd one as UTF-16 code units.
    out = []
    for text in seeds:
        out.append(b"\x00" + text.encode("utf-8"))
        out.append(b"\x01" + text.encode("utf-16-le", "surrogatepass"))
    return out


def ini_seeds():
    files = [
        b"",
        b"[pondrel]\r\nCurrentList=/home/u/tasks.pntl\r\nOnAppStart=\r\n\r\n",
        b"[a]\r\nx=1\r\n[A]\r\nx=2\r\ny=3\r\n",
        b"before\r\n[s]\r\n k = v \r\n;comment\r\nnoequals\r\n\r\n[]\r\n=empty\r\n",
        b"[s]\nk=v\rk=w\n[t] \n [u]\n[v]x\x1a[w]\r\nz=1\r\n",
        b"\xef\xbb\xbf[s]\r\nk=v\r\n[S]\r\n[\xc3\x84]\r\nk=\xc3\xa4\r\n[\xc3\xa4]\r\nk=2\r\n",
        b"[K]\r\na=1\r\n[\xe2\x84\xaa]\r\na=2\r\n[\xc3\x9f]\r\nb=1\r\n[ss]\r\nb=2\r\n",
        b"[s]\r\nk=0x1F\r\nn=-2147483648\r\nc=clRed\r\n" * 3,
    ]
    # The program part after the file: bytes that drive reads and writes.
    programs = [b"", b"\x01\x02\x03\x04\x05\x06\x07\x08" * 4, bytes(range(64))]
    seeds = []
    for f in files:
        for p in programs:
            # FuzzedDataProvider reads the random-length string from the front, ending
            # it at a backslash that is not doubled.
            seeds.append(f.replace(b"\\", b"\\\\") + b"\\x" + p)
    return seeds


def list_seeds():
    lines = ["A|B", "A|B||||", "A|B|x", "|B", "A||B", "||", "A|", "|", "A", "", " A | B ",
             "Mail|/home/u/mail.pnts||||\r\nWork|/home/u/work.pnts||||\r\n",
             "\ufeffA|B\r\n", "a;b;;c;"]
    return with_mode(lines + ["\r\n".join(lines)])


def script_line_seeds():
    lines = ["", "   ", " \t@x", "@x", "//x", "/tmp/a b.txt", "  /tmp/a  // note", "https://example.org",
             "mail@example.org", "\u00a0@x", "\x01\x1f/a\x1f", "a/\n/b", "/tmp/$(touch pwned)", "-rf"]
    return with_mode(lines)


def extension_seeds():
    args = ["", "a.pnts", "a.PNTS", "a.Pntl", "a.pntl.bak", ".pnts", "dir/.pnts", "a.pnts/b", "dir\\.pnts",
            "c:a.pnts", "c:.pnts", "x.", "x..pnts", "\u00c4.PNTS", "/tmp/-x.pntl", "a.p\u0130nts"]
    return with_mode(args)


def main():
    root = sys.argv[1]
    corpora = {
        "fuzz_IniEngine": ini_seeds(),
        "fuzz_TextFile": text_seeds(),
        "fuzz_TaskList": list_seeds(),
        "fuzz_ScriptLine": script_line_seeds(),
        "fuzz_CommandLineExtension": extension_seeds(),
    }
    for target, seeds in corpora.items():
        folder = os.path.join(root, target)
        os.makedirs(folder, exist_ok=True)
        for number, seed in enumerate(seeds):
            with open(os.path.join(folder, "seed-%03d" % number), "wb") as out:
                out.write(seed)


if __name__ == "__main__":
    main()
