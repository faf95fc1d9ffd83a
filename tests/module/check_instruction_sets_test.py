#!/usr/bin/env python3
"""The instruction-set check on archives built to hold what it must refuse and what it must
let pass: every function of VEX-encoded code outside the allowed names is named with the
instruction it uses, and the check fails; the allowed names and the older instructions whose
names begin with v pass.
    check_instruction_sets_test.py <refused archive> <passing archive>"""
import os
import subprocess
import sys
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_instruction_sets.py")
REFUSED, PASSING = sys.argv[1:3]


def check(*archives):
    """The check's exit status and the functions it names, each with its instruction."""
    run = subprocess.run([sys.executable, CHECK, *archives], capture_output=True, text=True)
    named = {}
    for line in run.stdout.splitlines():
        where, _, mnemonic = line.rpartition(" uses ")
        named[where.rpartition(": ")[2]] = mnemonic
    return run.returncode, named


class InstructionSetCheck(unittest.TestCase):
    def test_vex_encoded_code_fails_it_function_by_function(self):
        status, named = check(REFUSED)
        self.assertEqual(status, 1)
        self.assertEqual(named, {"ScaleWithVex": "vmulss", "ClearWithBmi1": "andn", "ShiftWithBmi2": "shlx",
                                 "WidenWithF16c": "vcvtph2ps", "MaskWithAvx512": "kmovw"})

    def test_allowed_names_and_older_v_instructions_pass(self):
        self.assertEqual(check(PASSING), (0, {}))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
