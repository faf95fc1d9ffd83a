#!/usr/bin/env python3
"""Checks that the module's code runs on any x86-64 processor: AVX and BMI2 instructions
appear only in what is built for them on purpose and chosen at run time, the objects
compiled from a source named *avx2* and the functions named *Avx2*.
    check_instruction_sets.py <static library>..."""
import re
import subprocess
import sys

OBJECT = re.compile(r"^(\S+):\s+file format ")
FUNCTION = re.compile(r"^[0-9a-f]+ <(.+)>:$")
INSTRUCTION = re.compile(r"^\s+[0-9a-f]+:\s+(?:\S+\s+)?([a-z][a-z0-9.]*)")
BMI2 = {"shlx", "shrx", "sarx", "rorx", "bzhi", "pdep", "pext", "mulx"}


def wider(mnemonic, line):
    # VEX-encoded instructions are the AVX ones; a few older ones start with v as well.
    vex = mnemonic.startswith("v") and mnemonic not in ("verr", "verw") and not mnemonic.startswith("vm")
    return vex or mnemonic in BMI2 or "%ymm" in line


def faults_in(library):
    listing = subprocess.run(["objdump", "-d", "-C", "--no-show-raw-insn", library], check=True,
                             capture_output=True, text=True).stdout
    faults, obj, function, seen = [], "", "", set()
    for line in listing.splitlines():
        if m := OBJECT.match(line):
            obj, function = m.group(1), ""
        elif m := FUNCTION.match(line):
            function = m.group(1)
        elif (m := INSTRUCTION.match(line)) and wider(m.group(1), line):
            if "avx2" in obj.lower() or "Avx2" in function or (obj, function) in seen:
                continue
            seen.add((obj, function))
            faults.append(f"{library}: {obj}: {function} uses {m.group(1)}")
    return faults


def main():
    faults = [fault for library in sys.argv[1:] for fault in faults_in(library)]
    for fault in faults[:40]:
        print(fault)
    if len(faults) > 40:
        print(f"... and {len(faults) - 40} more functions")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
