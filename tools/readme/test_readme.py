#!/usr/bin/env python3
"""The README's examples, run as a user runs them: its scene file on a freshly staged root through
devicehost, its control-channel commands, and its test-selection patterns against the suite."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

README, DEVICEHOST, STAGE_ROOT, MANIFEST, CTEST, BUILD = sys.argv[1:7]
del sys.argv[1:7]

with open(README, encoding="utf-8") as f:
    TEXT = f.read()


def run(*words, check=True):
    result = subprocess.run(words, capture_output=True, text=True, timeout=120)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(words)}: status {result.returncode}\n{result.stdout}{result.stderr}")
    return result


class SceneAndControls(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="readme-root-")
        run(STAGE_ROOT, MANIFEST, self.root)

    def tearDown(self):
        run(DEVICEHOST, "--root", self.root, "off", check=False)
        shutil.rmtree(self.root, ignore_errors=True)

    def host(self, *words, check=True):
        return run(DEVICEHOST, "--root", self.root, *words, check=check)

    def test_the_scene_example_is_taken_and_controls_answer_on_a_powered_board(self):
        section = TEXT.split("### The probe's acoustic scene", 1)[1]
        scene = re.search(r"```\n(.*?)```", section, re.S).group(1)
        with open(os.path.join(self.root, "Flash Disk", "plate.txt"), "w", encoding="ascii") as f:
            f.write(scene)
        # Before power-on the controls are not there, and the message says what to do.
        refused = self.host("list", check=False)
        self.assertNotEqual(refused.returncode, 0)
        self.assertIn("devicehost on", refused.stderr)

        self.host("on")
        self.host("set", "scene.file", "\\Flash Disk\\plate.txt")
        self.assertEqual(self.host("get", "scene.file").stdout.strip(), "\\Flash Disk\\plate.txt")
        names = self.host("list").stdout
        for control in re.findall(r"^\| `(keyboard\.[a-z.]+)`", TEXT, re.M):
            self.assertIn(control, names)
        self.host("set", "keyboard.battery.a", "40")
        self.assertEqual(self.host("get", "keyboard.battery.a").stdout.strip(), "40")
        # Every control starts from its default when the board powers on again.
        self.host("restart")
        self.assertEqual(self.host("get", "scene.file").stdout.strip(), "default")
        self.assertEqual(self.host("get", "keyboard.battery.a").stdout.strip(), "100")


class TestSelection(unittest.TestCase):
    def test_every_pattern_of_the_readme_selects_tests(self):
        patterns = re.findall(r"`-R ([^`\s]+)`|-R ([A-Za-z.]+)` ", TEXT)
        patterns = [a or b for a, b in patterns]
        self.assertTrue(patterns)
        for pattern in patterns:
            listed = run(CTEST, "--test-dir", BUILD, "-N", "-R", pattern).stdout
            count = int(re.search(r"Total Tests: (\d+)", listed).group(1))
            self.assertGreater(count, 0, pattern)


if __name__ == "__main__":
    unittest.main()
