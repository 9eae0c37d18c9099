# yearday as a learner writes it in Python: a line read whole, then the
# numbers taken from it one by one. With --unflushed it leaves its prompts
# to Python's buffer, which a terminal flushes at each line and a pipe not;
# with --input it reads each line with input(), which flushes them itself.
import re
import sys

flush = "--unflushed" not in sys.argv


def read_line():
    if "--input" not in sys.argv:
        return sys.stdin.readline()
    try:
        return input() + "\n"
    except EOFError:
        return ""

waiting = []


def beolvas():
    while not waiting:
        line = read_line()
        if not line:
            sys.exit(0)
        waiting.extend(int(m) for m in re.findall(r"[+-]?\d+", line))
    return waiting.pop(0)


def bekerdezes(x, y):
    print("{%d-%d}-ig" % (x, y), flush=flush)
    ertek = beolvas()
    while ertek < x or ertek > y:
        print("hibas adat", flush=flush)
        print("beirhato ertekek:{%d-%d}-ig" % (x, y), flush=flush)
        ertek = beolvas()
    return ertek


honapok = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
print(
    "ez a progi egy megadott honap es nap sorszamabol kiszamolja hogy az igy "
    "megadott nap hanyadik napja az evnek",
    flush=flush,
)
print("kerem adja meg az adott evet", flush=flush)
ev = bekerdezes(1900, 2009)
print("kerem adja meg a honap sorszamat", flush=flush)
ho = bekerdezes(1, 12)
print("kerem adja meg a nap sorszamat", flush=flush)
nap = bekerdezes(1, honapok[ho - 1])
ossz = sum(honapok[: ho - 1])
print("az igy kapott nap %d. napja %d-nek" % (ossz + nap, ev))
print("Hello world!")
