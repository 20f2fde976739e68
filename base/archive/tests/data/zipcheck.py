# Reads a zip archive with Python's zipfile, checks every entry's CRC by reading it, and prints one
# line per entry: name|flag bits|date time|size|compressed size|crc. Exit 1 on any fault.
import sys
import zipfile

path = sys.argv[1]
password = sys.argv[2].encode() if len(sys.argv) > 2 else None
with zipfile.ZipFile(path) as archive:
    for info in archive.infolist():
        data = archive.read(info, pwd=password)
        if len(data) != info.file_size:
            sys.exit("size mismatch in " + info.filename)
        stamp = "%04d-%02d-%02d %02d:%02d:%02d" % info.date_time
        print("%s|%d|%s|%d|%d|%08x" % (info.filename, info.flag_bits, stamp, info.file_size,
                                         info.compress_size, info.CRC))
