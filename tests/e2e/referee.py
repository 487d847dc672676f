#!/usr/bin/env python3
"""A small referee for the engine's EPD link, for the tests.

Makes the two named pipes, starts the engine with "epdcomm <base>" on its
standard input, and plays through the link. Usage:
  referee.py ENGINE MODE [FIRST-COMMAND]
MODE "game": reset, two executed moves, then the engine answers for both
sides until it has no move or 40 replies came; inform, conclude, disconnect.
MODE "die": reset, one respond, then the referee exits mid-game.
MODE "badmove": reset, then an execute with an illegal move.
MODE "coords": reset, four executed moves in coordinates (the last, b8d7, a
knight's move that a bishop could also make to d7), one respond; inform,
conclude, disconnect.
FIRST-COMMAND, when given, is the engine's first input line (a "setboard").
After the link the engine shows its position and its game as PGN.
Every line read from the engine goes to link.log; the engine's output to
engine.out; the engine's exit code is the script's last line on stdout.
"""
import os
import subprocess
import sys

engine, mode = sys.argv[1], sys.argv[2]
first = sys.argv[3] + "\n" if len(sys.argv) > 3 else ""
base = "ref"
for suffix in (".pc0", ".pc1"):
    if os.path.exists(base + suffix):
        os.remove(base + suffix)
    os.mkfifo(base + suffix)

stdin_text = first + "sd 2\nepdcomm %s\nepdshow\nepddpgn\nquit\n" % base
out = open("engine.out", "w")
proc = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=out, stderr=subprocess.STDOUT,
                        text=True)
proc.stdin.write(stdin_text)
proc.stdin.close()

# The engine opens .pc0 to write first, then .pc1 to read: the same order here.
from_engine = open(base + ".pc0", "r")
to_engine = open(base + ".pc1", "w")
log = open("link.log", "w")
start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"


def read():
    line = from_engine.readline()
    log.write(line)
    log.flush()
    return line


def send(text):
    to_engine.write(start + " " + text + "\n")
    to_engine.flush()


read()  # the sign-on
send("refcom reset;")
if mode == "game":
    send("refcom execute; sm e4;")
    send("refcom execute; sm e7e5;")
    for _ in range(40):
        send("refcom respond;")
        reply = read()
        if " sm " not in reply:
            break
    send('refcom inform; ptp Event "Link test" Result "*";')
    send("refcom conclude;")
    send("refcom disconnect;")
elif mode == "coords":
    for move in ("e2e4", "d7d6", "d2d4", "b8d7"):
        send("refcom execute; sm %s;" % move)
    send("refcom respond;")
    read()
    send('refcom inform; ptp Event "Link test" Result "*";')
    send("refcom conclude;")
    send("refcom disconnect;")
elif mode == "die":
    send("refcom respond;")
    read()
    to_engine.close()
    from_engine.close()
elif mode == "badmove":
    send("refcom execute; sm Ke5;")
    send("refcom respond;")

try:
    code = proc.wait(timeout=120)
except subprocess.TimeoutExpired:
    proc.kill()
    code = -1
print(code)
