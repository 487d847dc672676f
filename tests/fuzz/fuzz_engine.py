#!/usr/bin/env python3
"""Feeds the engine generated command streams and reports every run that ends
badly: a signal, a sanitizer report, a hang, an exit code other than 0, or an
exit before the end of the input.

Each case runs the engine binary (normally the sanitizer build) in a fresh
scratch directory that holds a few files for the file commands to find
(a game, command files that include each other and themselves, a directory,
an empty file), with a time limit. A failing case is written, with what the
engine printed, into the output directory, so that it can be replayed with
    bramik < case-N.in
from inside a copy of its scratch directory (case-N.dir).

The streams mix set-ups (good and broken FEN, king-capture positions),
moves, every command word with numeric arguments drawn from the edges of the
int range and from non-numbers, file commands on the scratch files, protocol
sequences (xboard, ping during a search), random bytes, control characters
and very long lines.

    fuzz_engine.py --binary build/asan/bramik --seed 1 --cases 200
    fuzz_engine.py --binary build/asan/bramik --seconds 3600
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

# Every command word the interpreter knows, so that each handler is reached.
COMMANDS = """accepted adaptive alarm analyze annotate annotateh annotatet ansi batch beep
bench bk white black bogus bookw book channel cache clock computer display depth draw
drawscore easy echo title edit egtb end quit eot evaluation evtest exit extensions flag
flip flop force go move history hard hash hashp help hint ics input info kibitz learn
level list load log smpgroup smpmin smpmt mt smpnice smproot mn mode name new noise
operator otime output logpath perspath bookpath tbpath perf perft personality pgn ping
playother ponder post nopost protover random rating reduce remove reset read reada
rejected resign result savegame savepos search selective settc setboard score sd show
sn speech st surplus swindle tags test time timebook timeleft trace tt undo usage
variant whisper wild xboard winboard""".split()

# Commands whose run takes a long time by design or waits for lines of its
# own; they are drawn rarely so that a case stays short.
SLOW = {"analyze", "annotate", "annotateh", "annotatet", "test", "evtest", "tt", "edit", "book",
        "read", "reada"}
# Commands that run for a long time whatever their words (a benchmark under the
# sanitizer takes minutes); drawn only with --slow.
LONG = {"bench", "perf"}
# Commands that set how long a search may take: a legal extreme ("st
# 2147483647") makes a search that runs for years, which is no hang. Each is
# followed by a short fixed time per move, which bounds every search.
TIMING = {"st", "level", "time", "timeleft", "settc", "clock", "surplus", "operator", "usage",
          "timebook", "otime", "sd", "depth", "sn", "mn"}
# Words that end the program or read the following lines themselves: after
# one of them the end-of-input check below does not apply.
MODAL = {"end", "quit", "edit", "read", "reada", "tt", "analyze", "input", "xboard",
         "winboard", "personality", "log", "logpath", "name", "exit"}

NUMBERS = ["0", "1", "-1", "2", "3", "7", "8", "9", "10", "40", "60", "100", "127", "128",
           "255", "256", "1000", "32767", "32768", "65535", "65536", "2147483647",
           "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296",
           "9223372036854775807", "9223372036854775808", "-9223372036854775808",
           "99999999999999999999999", "1e308", "-1e308", "1e-308", "nan", "NaN", "-nan",
           "inf", "-inf", "infinity", "0x10", "010", "+5", "-0", "1.5", "-1.5", "0.01",
           "2.5", ".5", "5.", "1:30", "0:30", "1:00:00", "::", "1:", ":1", "5K", "5k",
           "64M", "1m", "1G", "100000M", "4095M", "-1M", "KM", "", "abc", "1abc", "sd",
           "on", "off", "-", "--1", "1-", "1e5", "12345678901234567890"]

FENS = [
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "4k3/8/8/8/8/8/8/4K3 b - -",
    "4k3/8/8/8/8/8/8/4KQ2 w - -",
    "4k3/4Q3/8/8/8/8/8/4K3 w - -",       # White to move can take the king
    "4k3/4Q3/8/8/8/8/8/4K3 b - -",       # Black in check, legal
    "7k/6Q1/6K1/8/8/8/8/8 b - -",        # Black is mated
    "7k/8/6QK/8/8/8/8/8 b - -",          # stalemate
    "k7/8/8/8/8/8/8/K7 w - -",
    "8/8/8/8/8/8/8/8 w - -",             # no kings
    "kk6/8/8/8/8/8/8/KK6 w - -",         # two kings each
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1",
    "P7/8/8/8/8/8/8/k1K5 w - -",         # pawn on the last rank
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w",
    "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w",
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w",
    "////////",
    "/////// w",
    "4k/5ppp/////PPP/3K/ w",
    "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
    "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 99 200",
    "8/8/8/8/8/8/8/8/8/8/8/8 w - -",
    "QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQkQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQK w - -",
]

MOVES = ["e4", "e5", "d4", "Nf3", "Nc6", "e2e4", "e7e5", "O-O", "O-O-O", "0-0", "Qh5",
         "Qxf7", "Ke2", "a8=Q", "a8Q", "exd5", "h4", "Rxa8", "Bb5+", "Nxe5#", "xyz",
         "e9", "i4", "Kxe8", "pass", "--", "e4e5e6", "P@e4", "1.", "1...", "12.e4",
         "1-0", "0-1", "1/2-1/2", "*", "{comment}", "$1", "exit"]

FILES = ["game.pgn", "moves.txt", "cmd.txt", "self.txt", "a.txt", "b.txt", "empty.txt",
         "dir", "dir/", ".", "..", "nosuchfile", "test.epd", "out.pgn", "sub/out.pgn",
         "nodir/x.pgn", "weights", "long" * 40, "dir/inner.txt", "pos.fen", "/dev/null",
         "bramik", "log.001", "game.001"]

SCRATCH_FILES = {
    "game.pgn": '[Event "x"]\n[White "a"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 {c} 4. Ba4 Nf6 1-0\n',
    "moves.txt": "e4\x0be5\x0cNf3\rNc6\r\nBb5 a6\n",
    "cmd.txt": "sd 2\nping 5\nsavepos pos.fen\n",
    "self.txt": "ping 1\ninput self.txt\n",
    "a.txt": "ping 2\ninput b.txt\n",
    "b.txt": "ping 3\ninput a.txt\n",
    "empty.txt": "",
    "dir/inner.txt": "ping 4\n",
    "test.epd": "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - bm e5; id \"t1\";\n"
                "title t2\nsetboard 4k3/8/8/8/8/8/8/4KQ2 w\nsolution Qf7\n",
    "weights.bpf": "evaluation 1 100\nexit\n",
    "bramik.bpf": "personality load bramik\n",
}


SLOW_RUN = False
MEMORY = {"hash", "hashp", "adaptive", "cache"}
SIZES = ["48K", "40K", "1m", "16K", "16k", "64M", "32M", "1", "0", "-1M", "abc", "nan", "",
         "1G", "K48", "999999999M", "9999999999999M", "48k5", "8M", "100000"]


def number(rng):
    if rng.random() < 0.8:
        return rng.choice(NUMBERS)
    return str(rng.randint(-10 ** rng.randint(1, 25), 10 ** rng.randint(1, 25)))


def pick_command(rng):
    """A command word; the ones that run long by design only with --slow."""
    while True:
        name = rng.choice(COMMANDS)
        if SLOW_RUN or name not in LONG:
            return name


def word(rng):
    r = rng.random()
    if r < 0.5:
        return number(rng)
    if r < 0.65:
        return rng.choice(MOVES)
    if r < 0.8:
        return rng.choice(FILES)
    if r < 0.9:
        return pick_command(rng)
    return "".join(chr(rng.randint(33, 126)) for _ in range(rng.randint(1, 12)))


def command_line(rng):
    name = pick_command(rng)
    if name in SLOW and rng.random() < 0.85:
        name = pick_command(rng)
    if name == "perft":
        # A count to depth 7 or more takes minutes: deep ones only with --slow.
        return "perft " + rng.choice(["1", "3", "4", "0", "-1", "99", "3abc", "nan", "",
                                      "2147483648"] + (["7", "9"] if SLOW_RUN else []))
    if name == "input" and rng.random() < 0.5:
        return "input " + rng.choice(["self.txt", "a.txt", "cmd.txt", "dir", "empty.txt",
                                      "nosuchfile"])
    if name == "setboard":
        return "setboard " + rng.choice(FENS)
    if name in ("go", "move") and rng.random() < 0.8:
        return "st 0.1\n" + name  # keeps the search short; the limits are drawn elsewhere
    if name == "log" and rng.random() < 0.4:
        return "log " + rng.choice(["on", "off", "+3", "-5", "5", "2147483648", "+1 out.txt",
                                    "+2 nodir/x.txt", "+2 dir"])
    if name == "personality" and rng.random() < 0.5:
        return "personality " + rng.choice(["load", "save", "x"]) + " " + rng.choice(
            ["weights", "bramik", "nosuchfile", "dir", "nodir/x"])
    count = rng.choice([0, 1, 1, 1, 2, 2, 3, 4, 5, 6])
    if name in MEMORY:
        # Sizes the engine may really allocate stay small (many cases run at
        # once on a shared machine); the rest are refused before allocating.
        return " ".join([name] + [rng.choice(SIZES) for _ in range(count)])
    line = " ".join([name] + [word(rng) for _ in range(count)])
    return line + "\nst 0.1" if name in TIMING else line


def protocol_block(rng):
    lines = ["xboard", "protover 2", "new", "st 0.2"]
    for _ in range(rng.randint(1, 6)):
        lines.append(rng.choice(["ping %d" % rng.randint(-5, 99999), "go", "force", "?",
                                 "usermove e2e4", "e2e4", "time %s" % number(rng),
                                 "otim %s" % number(rng), "post",
                                 "hard", "easy", "undo", "remove", "result 1-0 {x}",
                                 "setboard " + rng.choice(FENS), "white", "black",
                                 "ping 1\nping 2"]))
    return "\n".join(lines)


def noise(rng):
    r = rng.random()
    if r < 0.3:
        return "".join(chr(rng.randint(0, 255)) for _ in range(rng.randint(1, 200)))
    if r < 0.5:
        return pick_command(rng) + " " + "x" * rng.randint(100, 5000)
    if r < 0.7:
        return " ".join(word(rng) for _ in range(rng.randint(200, 400)))
    if r < 0.85:
        return rng.choice(["\r", "\x0b", "\x0c", "\x00", "\x1b[A", "\x04", "\t"]) * \
            rng.randint(1, 5) + pick_command(rng)
    return "!" + rng.choice(["echo escaped", "true", "touch shell-ran"])


def generate(rng):
    parts = []
    for _ in range(rng.randint(1, 25)):
        r = rng.random()
        if r < 0.6:
            parts.append(command_line(rng))
        elif r < 0.7:
            parts.append(rng.choice(FENS))
        elif r < 0.8:
            parts.append(" ".join(rng.choice(MOVES) for _ in range(rng.randint(1, 4))))
        elif r < 0.87:
            parts.append(protocol_block(rng))
        else:
            parts.append(noise(rng))
    eol = rng.choice(["\n", "\n", "\n", "\r\n", "\r"])
    return "st 0.1" + eol + eol.join(parts) + "\n"


SENTINEL = "ping 31337"
SANITIZER = re.compile(r"AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|"
                       r"runtime error:|ThreadSanitizer")


def first_word(line):
    """The first word as the engine splits it: control characters are blanks,
    words end at blanks, tabs, ';' and '='."""
    plain = re.sub(r"[\x00-\x1f\x7f]", " ", line)
    words = [w for w in re.split(r"[ ;=]+", plain) if w]
    return words[0] if words else ""


def is_modal(word):
    """Whether the word reaches a command that ends the program or reads the
    lines after it: "q" is already "quit", "en" "end"; the others from two
    letters on (a shorter word reaches an earlier row of the table)."""
    if word and ("quit".startswith(word) or (len(word) >= 2 and "end".startswith(word))):
        return True
    return len(word) >= 2 and any(m.startswith(word) for m in MODAL)


def encode(text):
    return text.encode("latin-1", errors="replace")


def run_case(binary, text, timeout):
    """Runs one stream; returns (verdict or None, stdout, stderr, scratch dir)."""
    scratch = tempfile.mkdtemp(prefix="bramik-fuzz-")
    os.makedirs(os.path.join(scratch, "dir"), exist_ok=True)
    for name, content in SCRATCH_FILES.items():
        with open(os.path.join(scratch, name), "wb") as f:
            f.write(encode(content))
    env = {k: v for k, v in os.environ.items() if not k.startswith("BRAMIK_")}
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    modal = any(is_modal(first_word(line)) for line in re.split(r"[\r\n]", text))
    payload = text + ("" if modal else SENTINEL + "\n")
    try:
        proc = subprocess.run([binary], input=encode(payload), cwd=scratch, env=env,
                              capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired as e:
        return "hang (no end within %d s)" % timeout, e.stdout or b"", e.stderr or b"", scratch
    out, err = proc.stdout, proc.stderr
    verdict = None
    if proc.returncode < 0:
        verdict = "signal %d" % -proc.returncode
    elif SANITIZER.search(err.decode("latin-1")):
        verdict = "sanitizer report"
    elif proc.returncode != 0:
        verdict = "exit code %d" % proc.returncode
    elif not modal and b"pong 31337" not in out:
        verdict = "ended before the end of its input"
    elif os.path.exists(os.path.join(scratch, "shell-ran")):
        verdict = "shell escape ran from piped input"
    return verdict, out, err, scratch


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--cases", type=int, default=0, help="number of cases (0: no limit)")
    parser.add_argument("--seconds", type=float, default=0, help="stop starting cases after")
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 4))
    parser.add_argument("--timeout", type=int, default=60, help="per case, seconds")
    parser.add_argument("--out", default="fuzz-failures")
    parser.add_argument("--slow", action="store_true", help="also draw bench and perf")
    args = parser.parse_args()
    global SLOW_RUN
    SLOW_RUN = args.slow
    if not args.cases and not args.seconds:
        args.cases = 100
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 31)
    binary = os.path.abspath(args.binary)
    print("fuzz: seed %d, binary %s" % (seed, binary), flush=True)

    start = time.monotonic()
    failures = []
    ran = 0

    def inputs():
        n = 0
        while True:
            if args.cases and n >= args.cases:
                return
            if args.seconds and time.monotonic() - start > args.seconds:
                return
            yield n, generate(random.Random("%d-%d" % (seed, n)))
            n += 1

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        pending = {}
        source = inputs()
        for _ in range(args.jobs * 2):
            item = next(source, None)
            if item is None:
                break
            pending[pool.submit(run_case, binary, item[1], args.timeout)] = item
        while pending:
            done, _ = concurrent.futures.wait(pending,
                                              return_when=concurrent.futures.FIRST_COMPLETED)
            for future in done:
                n, text = pending.pop(future)
                verdict, out, err, scratch = future.result()
                ran += 1
                if ran % 500 == 0:
                    print("fuzz: %d cases, %d failed" % (ran, len(failures)), flush=True)
                if verdict:
                    os.makedirs(args.out, exist_ok=True)
                    base = os.path.join(args.out, "case-%d-%d" % (seed, n))
                    with open(base + ".in", "wb") as f:
                        f.write(encode(text))
                    with open(base + ".out", "wb") as f:
                        f.write(out[-20000:] + b"\n--- stderr ---\n" + err[-20000:])
                    shutil.rmtree(base + ".dir", ignore_errors=True)
                    shutil.copytree(scratch, base + ".dir", symlinks=True)
                    failures.append((n, verdict, base))
                    print("FAIL case %d: %s (%s.in)" % (n, verdict, base), flush=True)
                shutil.rmtree(scratch, ignore_errors=True)
                item = next(source, None)
                if item is not None:
                    pending[pool.submit(run_case, binary, item[1], args.timeout)] = item

    print("fuzz: %d cases in %.0f s, %d failed" % (ran, time.monotonic() - start, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
