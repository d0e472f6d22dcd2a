#!/usr/bin/env python3
"""An independent ZIP reader and writer for the tests (Python's zipfile).

  zipcheck.py list ARCHIVE        prints one JSON object per entry: name, method, flags,
                                  size, sha256 of the content (every entry is read in full,
                                  so a bad CRC or stream fails with exit status 1)
  zipcheck.py dump ARCHIVE NAME   writes the entry's content to standard output
  zipcheck.py make ARCHIVE SPEC   writes an archive from a JSON file: a list of entries
                                  {name, method: 0|8|14, data (text), symlink: bool}
"""
import hashlib
import json
import sys
import zipfile


def main():
    cmd, path = sys.argv[1], sys.argv[2]
    if cmd == "list":
        with zipfile.ZipFile(path) as z:
            for info in z.infolist():
                data = z.read(info)
                print(json.dumps({"name": info.filename, "method": info.compress_type,
                                  "flags": info.flag_bits, "size": len(data),
                                  "sha256": hashlib.sha256(data).hexdigest()}, ensure_ascii=False))
    elif cmd == "dump":
        with zipfile.ZipFile(path) as z:
            sys.stdout.buffer.write(z.read(sys.argv[3]))
    elif cmd == "make":
        with open(sys.argv[3], encoding="utf-8") as f:
            spec = json.load(f)
        with zipfile.ZipFile(path, "w") as z:
            for e in spec:
                info = zipfile.ZipInfo(e["name"], date_time=(2026, 1, 2, 3, 4, 6))
                info.compress_type = e.get("method", 0)
                if e.get("symlink"):
                    info.create_system = 3
                    info.external_attr = 0o120777 << 16
                z.writestr(info, e.get("data", "").encode("utf-8"))
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main()
