#!/usr/bin/env python3
"""Checks what the module brovanta.so gives a program: the class library's names exported
by name (and the plug-in's own classes not), a program on the library linked to the module
alone, and cellview taking the library from the module.
    check_module.py <brovanta.so> <library_example> <cellview> <work folder>"""
import os
import subprocess
import sys

# Names other programs call: the memory functions and globals of the foundation and the
# storage layer, the text codecs, the chart helpers, and the classes of the packed file,
# the expression engine, the cell engine and the controls.
EXPORTED = [
    "VCopyMemFromTo(void const*, void*, unsigned int)", "VZeroMem(void*, unsigned int)",
    "VCompareMem(void const*, void const*, unsigned int)", "VTinyCopy(void const*, void*, unsigned int)",
    "VTinyFill(void*, unsigned int, unsigned int)", "VStackAlloc(int)", "StrHash16(char const*)",
    "quotesSymbols", "DEFAULTBLOCKSIZE", "oldHShow", "CRC16(unsigned char const*, unsigned long)",
    "EncodeMIMEStr(AnsiString const&)", "DecodeMIMEStr(AnsiString const&)", "DoMovePoint(",
    "FPACK::Open(", "SFastMathParser::Exec(", "MATHENGINE::", "FillFuncsFor(",
    "vCellEngine::SetValue(", "vBookEngine::SaveTo(", "TVGrid::", "TChartExt::", "vEditEngine::",
    "vEditLine::MarkAppearDiap(", "vEditLine::PackAppear(", "vEditLines::Line(",
    "_GlobalFunctionLibrary", "_GlobalTextFunctionLibrary", "_globalVarsLibrary", "_GlobalParseCurrentError",
    "VSTPluginMain", "main", "vExcel", "ConverToNamedExcelColumn", "globalUnitConverter",
]
# The plug-in's own layers stay private.
PRIVATE = ["vSampler::", "vInstr::", "vEditor::", "vLibJoiner::"]


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def defined_names(path, dynamic, kinds="TDBRVWGSu"):
    listing = run("nm", "-C", "--defined-only", *(["-D"] if dynamic else []), path)
    return [line.split(" ", 2)[2] for line in listing.splitlines()
            if line.count(" ") >= 2 and line.split(" ", 2)[1] in kinds]


def matches(names, wanted):
    return any(n == wanted or (wanted.endswith(("(", ":")) and n.startswith(wanted)) or n.startswith(wanted + "(")
               for n in names)


def main():
    module, example, cellview, work = sys.argv[1:5]
    faults = []
    exported = defined_names(module, True)
    faults += [f"brovanta.so does not export {n}" for n in EXPORTED if not matches(exported, n)]
    faults += [f"brovanta.so exports the plug-in's {n}" for n in PRIVATE if any(e.startswith(n) for e in exported)]

    for program in (example, cellview):
        needed = run("readelf", "-d", program)
        if "[brovanta.so]" not in needed:
            faults.append(f"{os.path.basename(program)} does not load brovanta.so")
        own = defined_names(program, False, "TDBR")  # inline functions may be the program's own
        faults += [f"{os.path.basename(program)} carries its own {n}" for n in ("vCellEngine::", "FPACK::", "qx::")
                   if any(o.startswith(n) for o in own)]

    os.makedirs(work, exist_ok=True)
    result = subprocess.run([example, work], capture_output=True, text=True)
    expected = "memory: 1\nstring: sampler library (15)\nexpression: 14\nbook: 50\n"
    if result.returncode != 0 or result.stdout != expected:
        faults.append(f"library_example answered {result.returncode}: {result.stdout!r} {result.stderr!r}")

    for fault in faults:
        print(fault)
    if not faults:
        print(f"the module exports the {len(EXPORTED)} names, keeps the plug-in's private, and serves both programs")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
