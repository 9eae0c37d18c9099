# yearday as a learner writes it in Python: a line read whole, then the
# numbers taken from it one by one.
import re
import sys

waiting = []


def beolvas():
    while not waiting:
        line = sys.stdin.readline()
        if not line:
            sys.exit(0)
        waiting.extend(int(m) for m in re.findall(r"[+-]?\d+", line))
    return waiting.pop(0)


def bekerdezes(x, y):
    print("{%d-%d}-ig" % (x, y), flush=True)
    ertek = beolvas()
    while ertek < x or ertek > y:
        print("hibas adat", flush=True)
        print("beirhato ertekek:{%d-%d}-ig" % (x, y), flush=True)
        ertek = beolvas()
    return ertek


honapok = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
print(
    "ez a progi egy megadott honap es nap sorszamabol kiszamolja hogy az igy "
    "megadott nap hanyadik napja az evnek",
    flush=True,
)
print("kerem adja meg az adott evet", flush=True)
ev = bekerdezes(1900, 2009)
print("kerem adja meg a honap sorszamat", flush=True)
ho = bekerdezes(1, 12)
print("kerem adja meg a nap sorszamat", flush=True)
nap = bekerdezes(1, honapok[ho - 1])
ossz = sum(honapok[: ho - 1])
print("az igy kapott nap %d. napja %d-nek" % (ossz + nap, ev))
print("Hello world!")
