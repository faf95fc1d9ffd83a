#!/usr/bin/env python3
"""Checks that the module's code runs on any x86-64 processor: VEX-encoded instructions (AVX
and its successors, BMI1 and BMI2) appear only in what is built for them on purpose and chosen
at run time, the objects compiled from a source named *avx2* and the functions named *Avx2*.
    check_instruction_sets.py <static library>..."""
import re
import subprocess
import sys

OBJECT = re.compile(r"^(\S+):\s+file format ")
FUNCTION = re.compile(r"^[0-9a-f]+ <(.+)>:$")
INSTRUCTION = re.compile(r"^\s+[0-9a-f]+:\s+(?:\S+\s+)?([a-z][a-z0-9.]*)")
# The instructions that begin with v and are no VEX encoding: the segment checks and the
# virtualization extensions (Intel's VMX, AMD's SVM). Every other one is AVX, F16C, FMA or
# AVX-512 (VEX or EVEX), or AMD's XOP.
LEGACY_V = {"verr", "verw",
            "vmcall", "vmclear", "vmfunc", "vmlaunch", "vmptrld", "vmptrst", "vmread", "vmresume",
            "vmwrite", "vmxoff", "vmxon",
            "vmgexit", "vmload", "vmmcall", "vmrun", "vmsave"}
# VEX-encoded instructions on general registers (BMI1, BMI2), on AVX-512's mask registers and
# on AMX's tiles.
VEX_GENERAL = {"andn", "bextr", "blsi", "blsmsk", "blsr",
               "bzhi", "mulx", "pdep", "pext", "rorx", "sarx", "shlx", "shrx"}
VEX_MASK = re.compile(r"^k(?:add|and|andn|mov|not|or|ortest|shiftl|shiftr|test|unpck|xnor|xor)(?:b|w|d|q|bw|wd|dq)$")
VEX_TILE = re.compile(r"^(?:ldtilecfg|sttilecfg|tile[a-z0-9]+|tdp[a-z0-9]+|tcmmi[a-z0-9]+|tcmmr[a-z0-9]+)$")


def wider(mnemonic, line):
    vex = mnemonic.startswith("v") and mnemonic not in LEGACY_V
    return (vex or mnemonic in VEX_GENERAL or VEX_MASK.match(mnemonic) is not None
            or VEX_TILE.match(mnemonic) is not None or "%ymm" in line or "%zmm" in line)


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
