#!/usr/bin/env python3
"""Sweeps every shipped level in every mode with the battle runner and prints the balance table
of docs/balance.md (result, stars and lives left min/median/max, money earned/spent, duration).

  scripts/balance-table.py [SEEDS] [--plots DIR] [-- runner options, e.g. --player script --callup none]
"""
import json, os, shutil, statistics, subprocess, sys, tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
run = os.path.join(root, "build", "tools", "battlerun")
args = sys.argv[1:]
extra = args[args.index("--") + 1:] if "--" in args else []
args = args[:args.index("--")] if "--" in args else args
plots = args[args.index("--plots") + 1] if "--plots" in args else None
seeds = next((a for a in args if a.isdigit()), "16")

print("| level | mode | result | stars | lives left | money earned / spent | seconds |")
print("|---|---|---|---|---|---|---|")
with tempfile.TemporaryDirectory() as tmp:
    for level in "012":
        for mode in ("normal", "hard", "survival"):
            out = os.path.join(tmp, level + mode)
            subprocess.run([run, "--level", level, "--mode", mode, "--sweep", seeds, "--out", out, "--quiet"] + extra,
                           capture_output=True)
            runs = [json.load(open(os.path.join(out, d, "summary.json")))
                    for d in sorted(os.listdir(out)) if os.path.exists(os.path.join(out, d, "summary.json"))]
            results = {}
            for r in runs:
                results[r["result"]] = results.get(r["result"], 0) + 1
            spread = lambda key: " / ".join(f"{f([r[key] for r in runs]):g}" for f in (min, statistics.median, max))
            median = lambda key: f"{statistics.median([r[key] for r in runs]):g}"
            print(f"| {level} | {mode} | {', '.join(f'{n} {k}' for k, n in sorted(results.items(), reverse=True))} "
                  f"| {spread('stars')} | {spread('lives')} of {runs[0]['start_lives']} "
                  f"| {median('money_earned')} / {median('money_spent')} | {statistics.median(r['simulated_seconds'] for r in runs):.0f} |")
            if plots and mode != "hard":
                os.makedirs(plots, exist_ok=True)
                shutil.copy(os.path.join(out, "sweep.png"), os.path.join(plots, f"level{level}-{mode}.png"))
