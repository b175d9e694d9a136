#!/usr/bin/env python3
"""Random play at scale, with the checks that catch leaks and damage.

    tools/soak.py [--taps N] [--kills N] [--jobs N] [--build DIR] [--asan-build DIR] [--out DIR]

Two kinds of run, spread over the cores:
  replay  a recording generated here (taps and swipes at random places, Back, Space/Enter,
          pauses, the wall clock jumping back and forward), in RU, EN or ES, from a fresh, a
          half-played or a finished save, replayed headless;
  kill    a whole-book autoplay killed (SIGKILL) at a random moment and started again on the
          same saves until the book is done.
A share of the runs use the sanitizer build when it exists. After every run: exit status 0,
no sanitizer report, the store opens and every value in it parses, the balances lie within
their bounds and equal the last wallet lines of the transcript, no chapter reward is paid
twice for one reading, the book's chapter never goes back (kill runs), and a restart resumes
at the last or the next-to-last phrase shown. A table follows; every violating recording is
kept under --out so it can be replayed with `velmora --replay FILE`.
"""
import argparse
import concurrent.futures as futures
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
INT_MAX = 2**31 - 1
LANGS = ["RU", "EN", "ES"]
STARTS = ["fresh", "half", "finished"]
WIDTH, HEIGHT = 720, 1280
STEP = 1 / 60
CHAPTER_REWARDS = {6, 12}
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehaviorSanitizer")


def run(cmd, timeout=600, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, timeout=timeout, errors="replace", **kw)


# --- the store and the transcript ---------------------------------------------------------

def read_store(folder):
    """The store's values, or a problem text."""
    path = Path(folder) / "prefs.sqlite3"
    if not path.exists():
        return {}, None
    try:
        db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
        ok = db.execute("PRAGMA integrity_check").fetchone()[0]
        if ok != "ok":
            return None, "integrity check: " + ok
        rows = db.execute("SELECT key, type, value FROM prefs").fetchall()
        db.close()
    except sqlite3.Error as e:
        return None, "store does not open: %s" % e
    values = {}
    for key, kind, value in rows:
        if kind == "int" and not isinstance(value, int):
            return None, "%s: int value %r" % (key, value)
        if kind == "float" and not isinstance(value, (int, float, bytes)):
            return None, "%s: float value %r" % (key, value)
        if kind == "string":
            if not isinstance(value, str):
                return None, "%s: string value %r" % (key, value)
            if value[:1] == "{":
                try:
                    json.loads(value)
                except ValueError:
                    return None, "%s: JSON that does not parse" % key
        values[key] = value
    return values, None


def fields(line):
    return line.rstrip("\n").split("\t")


def check_transcript(lines, values, problems):
    """Balances against the wallet lines, and one chapter reward per reading."""
    crystals = tickets = None
    phrases_since_reward = None  # None: no payout seen yet in this run
    ads_since = 0
    for line in lines:
        f = fields(line)
        if f[0] == "wallet" and f[1] == "crystals" and len(f) >= 3:
            new = int(f[2])
            gain = new - crystals if crystals is not None else 0
            if gain in CHAPTER_REWARDS and ads_since == 0:
                if phrases_since_reward is not None and phrases_since_reward < 2:
                    problems.append("a chapter reward of %d paid again without a reading" % gain)
                phrases_since_reward = 0
            if gain > 0:
                ads_since = 0
            crystals = new
        elif f[0] == "wallet" and f[1] == "tickets" and len(f) >= 3:
            tickets = int(f[2])
        elif f[0] == "phrase" and phrases_since_reward is not None:
            phrases_since_reward += 1
        elif f[0] == "ad" and len(f) >= 3 and f[1] == "rewarded" and f[2] == "a_rew_crystall":
            ads_since += 1
    for name, key, seen in (("crystals", "Crystals_save_key", crystals), ("tickets", "Tickets_save_key", tickets)):
        stored = values.get(key)
        if stored is not None and not (0 <= stored <= INT_MAX):
            problems.append("%s out of bounds: %d" % (name, stored))
        if seen is not None and not (0 <= seen <= INT_MAX):
            problems.append("%s out of bounds in the transcript: %d" % (name, seen))
        if stored is not None and seen is not None and stored != seen:
            problems.append("%s stored %d, the transcript says %d" % (name, stored, seen))


def screens_of(text):
    """What the transcript shows was reached: the scenes, and the screens its lines stand for."""
    seen = set()
    for f in map(fields, text.splitlines()):
        if f[0] == "scene" and len(f) > 1:
            seen.add(f[1])
        elif f[0] == "prompt":
            seen.add("choice")
        elif f[0] == "ad" and len(f) > 2:
            seen.add({"a_rew_x2": "chapter reward", "a_rew_crystall": "rewarded crystals",
                      "a_rew_choose": "ad choice"}.get(f[2], "interstitial"))
        elif f[0] == "purchase" and len(f) > 1:
            seen.add({"chapter": "chapter purchase", "outfit": "outfit choice", "choice": "premium choice"}.get(f[1], f[1]))
        elif f[0] == "finished":
            seen.add("chapter reward")
    return seen


def sanitizer_report(text):
    return any(mark in text for mark in SANITIZER_MARKS)


# --- the saves runs start from --------------------------------------------------------------

def prepare_starts(game, work):
    """Folders holding a fresh, a half-played and a finished save."""
    starts = {}
    fresh = work / "start-fresh"
    fresh.mkdir(parents=True, exist_ok=True)
    starts["fresh"] = fresh
    half = work / "start-half"
    run([game, "--headless", "--autoplay", "--data-dir", str(half), "--seconds", "40", "--lang", "EN"])
    starts["half"] = half
    finished = work / "start-finished"
    r = run([game, "--headless", "--autoplay", "--data-dir", str(finished), "--lang", "EN"])
    if r.returncode != 0:
        sys.exit("soak: the whole-book autoplay that makes the finished save failed:\n" + r.stderr[-2000:])
    starts["finished"] = finished
    return starts


def header_for(game, start, lang, work, tag):
    """The header of a recording that starts from `start` in `lang`: the game writes it."""
    folder = work / ("hdr-" + tag)
    if folder.exists():
        shutil.rmtree(folder)
    shutil.copytree(start, folder, ignore=shutil.ignore_patterns("velmora.lock", "velmora.log*"))
    rec = work / ("hdr-" + tag + ".txt")
    r = run([game, "--headless", "--data-dir", str(folder), "--frames", "1", "--lang", lang, "--record", str(rec)])
    if r.returncode != 0:
        sys.exit("soak: could not record a header: " + r.stderr[-2000:])
    text = rec.read_text().splitlines()
    shutil.rmtree(folder)
    head = []
    for line in text:
        if line.startswith("f "):
            break
        head.append(line)
    return head


# --- generated play -------------------------------------------------------------------------

def generate(header, taps, rng):
    """A recording of `taps` taps (and swipes, keys, pauses and clock jumps) after `header`."""
    out = list(header)
    clock = 0
    offset = 0
    frames = 0
    done = 0

    def frame(events=()):
        nonlocal clock, frames
        clock += int(STEP * 1e6)
        out.append("f %s %d" % (repr(STEP), clock + offset))
        out.extend(events)
        frames += 1

    for _ in range(20):
        frame()
    while done < taps:
        roll = rng.random()
        x, y = rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT)
        if roll < 0.80:
            frame(["down 0 %.1f %.1f" % (x, y)])
            for _ in range(rng.randint(0, 2)):
                frame()
            frame(["up 0 %.1f %.1f" % (x, y)])
            done += 1
        elif roll < 0.88:
            x2, y2 = rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT)
            frame(["down 0 %.1f %.1f" % (x, y)])
            for i in range(1, 6):
                frame(["move 0 %.1f %.1f" % (x + (x2 - x) * i / 6, y + (y2 - y) * i / 6)])
            frame(["up 0 %.1f %.1f" % (x2, y2)])
            done += 1
        elif roll < 0.93:
            frame(["key " + rng.choice(["back", "space", "enter"])])
            done += 1
        elif roll < 0.95:
            frame(["pause 1"])
            for _ in range(rng.randint(1, 30)):
                frame()
            frame(["pause 0"])
        elif roll < 0.97:
            # The wall clock jumps: back or forward by minutes to days.
            offset += int(rng.choice([-1, 1]) * rng.uniform(60, 3 * 86400) * 1e6)
        else:
            for _ in range(rng.randint(10, 240)):
                frame()
        for _ in range(rng.randint(0, 4)):
            frame()
    for _ in range(120):
        frame()
    out.append("end %d" % frames)
    return "\n".join(out) + "\n"


def replay_run(job):
    game, rec_text, work, keep, name = job["game"], job["recording"], Path(job["work"]), Path(job["keep"]), job["name"]
    folder = Path(tempfile.mkdtemp(prefix="soak-", dir=work))
    rec = folder / "recording.txt"
    rec.write_text(rec_text)
    data = folder / "data"
    problems = []
    try:
        r = run([game, "--replay", str(rec), "--data-dir", str(data), "--transcript"], timeout=1800)
        if r.returncode != 0:
            problems.append("exit status %d: %s" % (r.returncode, r.stderr.strip()[-300:]))
        if sanitizer_report(r.stderr):
            problems.append("sanitizer report")
        values, problem = read_store(data)
        if problem:
            problems.append(problem)
        else:
            check_transcript(r.stdout.splitlines(), values, problems)
        screens = screens_of(r.stdout)
    except subprocess.TimeoutExpired:
        problems.append("timed out")
        screens = set()
    if problems:
        keep.mkdir(parents=True, exist_ok=True)
        shutil.copy(rec, keep / (name + ".txt"))
        (keep / (name + ".problems.txt")).write_text("\n".join(problems) + "\n")
    shutil.rmtree(folder, ignore_errors=True)
    return {"kind": "replay", "taps": job["taps"], "kills": 0, "screens": screens, "problems": problems,
            "name": name, "asan": job["asan"]}


# --- killed autoplays -----------------------------------------------------------------------

def phrases(text):
    return [line for line in text.splitlines() if line.startswith("phrase\t")]


def chapter_scenes(text):
    return [f[1] for f in map(fields, text.splitlines()) if f[0] == "scene" and len(f) > 1 and f[1] != "Home"]


def kill_run(job):
    game, work, kills, seed = job["game"], Path(job["work"]), job["kills"], job["seed"]
    rng = random.Random(seed)
    folder = Path(tempfile.mkdtemp(prefix="soak-kill-", dir=work))
    data = folder / "data"
    lang = rng.choice(LANGS)
    args = [game, "--headless", "--autoplay", "--transcript", "--comforts", "on", "--lang", lang,
            "--data-dir", str(data), "--seed", str(seed)]
    problems = []
    screens = set()
    shown = []          # the phrases the last killed run showed
    last_scene = None   # and the chapter it showed them in
    chapter_seen = 0
    done = 0
    attempts = 0
    while done < kills and attempts < kills * 3:
        attempts += 1
        out_path = folder / "out.txt"
        err_path = folder / "err.txt"
        # Each start is recorded (a kill leaves a file that replays up to it), so a violation
        # keeps the run that showed it.
        recording = folder / ("start-%d.txt" % attempts)
        with open(out_path, "w") as out, open(err_path, "w") as err:
            child = subprocess.Popen(args + ["--record", str(recording)], stdout=out, stderr=err)
            try:
                child.wait(timeout=rng.uniform(0.2, 2.5))
                ended = True
            except subprocess.TimeoutExpired:
                child.send_signal(signal.SIGKILL)
                child.wait()
                ended = False
        text = out_path.read_text(errors="replace")
        errors = err_path.read_text(errors="replace")
        screens |= screens_of(text)
        now = phrases(text)
        scenes_now = chapter_scenes(text)
        # A kill after a chapter's last phrase starts the next chapter: nothing to resume there.
        same_chapter = bool(scenes_now) and scenes_now[0] == last_scene
        if shown and now and same_chapter:
            if now[0] not in shown[-2:]:
                problems.append("a restart resumed at %r, not at one of the last two shown" % now[0][:80])
        if scenes_now:
            # What the next start must take up: the phrases shown in the last chapter entered.
            lines = text.splitlines()
            at = max(i for i, line in enumerate(lines) if line == "scene\t" + scenes_now[-1])
            shown = phrases("\n".join(lines[at:]))
            last_scene = scenes_now[-1]
        if sanitizer_report(errors):
            problems.append("sanitizer report")
        values, problem = read_store(data)
        if problem:
            problems.append(problem)
            break
        chapter = values.get("VelmoraBOOKSAVE", 0)
        if chapter < chapter_seen:
            problems.append("the chapter went back from %d to %d" % (chapter_seen, chapter))
        chapter_seen = max(chapter_seen, chapter)
        if ended:
            if child.returncode != 0:
                problems.append("exit status %d: %s" % (child.returncode, errors.strip()[-300:]))
            check_transcript(text.splitlines(), values, problems)
            # The book is done: the next whole-book autoplay starts from a fresh save.
            shutil.rmtree(data, ignore_errors=True)
            shown, chapter_seen, last_scene = [], 0, None
        else:
            done += 1
        if problems:
            break
        if attempts > 1:
            (folder / ("start-%d.txt" % (attempts - 1))).unlink(missing_ok=True)
    if problems:
        keep = Path(job["keep"])
        keep.mkdir(parents=True, exist_ok=True)
        (keep / ("kill-%d.problems.txt" % seed)).write_text("\n".join(problems) + "\n" + " ".join(args) + "\n")
        for start in sorted(folder.glob("start-*.txt")):
            shutil.copy(start, keep / ("kill-%d-%s" % (seed, start.name)))
        if data.exists():
            shutil.copytree(data, keep / ("kill-%d-data" % seed), dirs_exist_ok=True)
    shutil.rmtree(folder, ignore_errors=True)
    return {"kind": "kill", "taps": 0, "kills": done, "screens": screens, "problems": problems,
            "name": "kill-%d" % seed, "asan": job["asan"]}


# --- the whole soak -------------------------------------------------------------------------

def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--taps", type=int, default=1_000_000, help="taps in all, over the replays")
    ap.add_argument("--kills", type=int, default=1_000, help="SIGKILLs in all, over the autoplays")
    ap.add_argument("--taps-per-run", type=int, default=2_000)
    ap.add_argument("--kills-per-run", type=int, default=10)
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)), help="parallel runs (default: the cores this may use)")
    ap.add_argument("--build", default=str(ROOT / "build"))
    ap.add_argument("--asan-build", default=str(ROOT / "build-asan"))
    ap.add_argument("--asan-share", type=float, default=0.1, help="share of the runs on the sanitizer build")
    ap.add_argument("--out", default=str(ROOT / "soak-out"))
    ap.add_argument("--seed", type=int, default=None)
    a = ap.parse_args()

    game = str(Path(a.build) / "velmora")
    asan = str(Path(a.asan_build) / "velmora")
    if not Path(game).exists():
        sys.exit("soak: no game at " + game + "; build it first")
    have_asan = Path(asan).exists() and a.asan_share > 0
    seed = a.seed if a.seed is not None else random.randrange(2**31)
    rng = random.Random(seed)
    out = Path(a.out)
    keep = out / "violations"
    work = Path(tempfile.mkdtemp(prefix="velmora-soak-"))
    began = time.monotonic()
    print("soak: seed %d, %d taps, %d kills, %d jobs%s" % (seed, a.taps, a.kills, a.jobs,
          ", sanitizer build for %d%% of the runs" % round(a.asan_share * 100) if have_asan else ""), flush=True)

    starts = prepare_starts(game, work)
    headers = {}
    for start in STARTS:
        for lang in LANGS:
            headers[(start, lang)] = header_for(game, starts[start], lang, work, start + "-" + lang)

    jobs = []
    left = a.taps
    n = 0
    while left > 0:
        taps = min(a.taps_per_run, left)
        left -= taps
        start, lang = STARTS[n % 3], LANGS[(n // 3) % 3]
        # The first replay and the first kill run always take the sanitizer build, so even a
        # short soak has it take part.
        use_asan = have_asan and (n == 0 or rng.random() < a.asan_share)
        jobs.append(("replay", {"game": asan if use_asan else game, "taps": taps, "seed": rng.randrange(2**31),
                                "header": headers[(start, lang)], "work": str(work), "keep": str(keep),
                                "name": "replay-%s-%s-%d" % (start, lang, n), "asan": use_asan}))
        n += 1
    left = a.kills
    while left > 0:
        kills = min(a.kills_per_run, left)
        left -= kills
        use_asan = have_asan and (left + kills == a.kills or rng.random() < a.asan_share)
        jobs.append(("kill", {"game": asan if use_asan else game, "kills": kills, "seed": rng.randrange(2**31),
                              "work": str(work), "keep": str(keep), "asan": use_asan}))
    rng.shuffle(jobs)

    results = []
    with futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        pending = []
        for kind, job in jobs:
            if kind == "replay":
                job["recording"] = generate(job.pop("header"), job["taps"], random.Random(job["seed"]))
                pending.append(pool.submit(replay_run, job))
            else:
                pending.append(pool.submit(kill_run, job))
        for i, f in enumerate(futures.as_completed(pending), 1):
            r = f.result()
            results.append(r)
            if r["problems"]:
                print("soak: VIOLATION in %s: %s" % (r["name"], "; ".join(r["problems"])), flush=True)
            if i % 50 == 0:
                print("soak: %d of %d runs done" % (i, len(pending)), flush=True)

    shutil.rmtree(work, ignore_errors=True)
    rows = []
    for kind in ("replay", "kill"):
        for flavour in (False, True):
            rs = [r for r in results if r["kind"] == kind and r["asan"] == flavour]
            if not rs:
                continue
            screens = set().union(*(r["screens"] for r in rs))
            rows.append((kind + (" (sanitizer)" if flavour else ""), len(rs), sum(r["taps"] for r in rs),
                         sum(r["kills"] for r in rs), len(screens), sum(1 for r in rs if r["problems"])))
    total_screens = set().union(*(r["screens"] for r in results)) if results else set()
    rows.append(("all", len(results), sum(r["taps"] for r in results), sum(r["kills"] for r in results),
                 len(total_screens), sum(1 for r in results if r["problems"])))
    print()
    print("| runs of | runs | taps | kills | screens reached | violations |")
    print("|---|---:|---:|---:|---:|---:|")
    for row in rows:
        print("| %s | %d | %d | %d | %d | %d |" % row)
    print()
    print("screens: " + " ".join(sorted(total_screens)))
    print("%.0f seconds; violating recordings kept in %s" % (time.monotonic() - began, keep) if rows[-1][5]
          else "%.0f seconds" % (time.monotonic() - began))
    return 1 if rows[-1][5] else 0


if __name__ == "__main__":
    sys.exit(main())
