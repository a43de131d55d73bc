#!/usr/bin/env python3
"""The README's examples, run as a user runs them: the commands of its code blocks in a checkout of
a freshly staged root with the devicehost launcher that run.sh leaves, its scene file through
devicehost, its control-channel commands, and its test-selection patterns against the suite."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

README, DEVICEHOST, STAGE_ROOT, MANIFEST, CTEST, BUILD, LAUNCHER = sys.argv[1:8]
del sys.argv[1:8]
CHECKOUT = os.path.dirname(os.path.abspath(README))
# The scripts that build a tree of their own: a test does not run them, it checks they are there.
BUILDING_SCRIPTS = ("./run.sh", "./test.sh")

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
        self.assertIn(f"devicehost --root {self.root} on", refused.stderr)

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


def shell_blocks():
    """The code blocks that hold commands: every line a command of the checkout, devicehost or the
    shell's export, a comment after it."""
    blocks = []
    for block in re.findall(r"^```\n(.*?)^```", TEXT, re.S | re.M):
        lines = [line.split("#", 1)[0].strip() for line in block.splitlines()]
        lines = [line for line in lines if line]
        if lines and all(re.match(r"(\./|export |devicehost( |$))", line) for line in lines):
            blocks.append(lines)
    return blocks


class CodeBlocks(unittest.TestCase):
    def setUp(self):
        # A checkout as run.sh leaves it: the root staged in var/root, the launcher in var/bin.
        self.checkout = tempfile.mkdtemp(prefix="readme-checkout-")
        self.root = os.path.join(self.checkout, "var", "root")
        run(STAGE_ROOT, MANIFEST, self.root)
        run(LAUNCHER, DEVICEHOST, os.path.join(self.checkout, "var", "bin"))

    def tearDown(self):
        run(DEVICEHOST, "--root", self.root, "off", check=False)
        shutil.rmtree(self.checkout, ignore_errors=True)

    def test_every_command_of_the_code_blocks_runs_as_written(self):
        blocks = shell_blocks()
        commands = [line for block in blocks for line in block]
        self.assertTrue(any(line.startswith("devicehost ") for line in commands), commands)
        for script in BUILDING_SCRIPTS:
            self.assertIn(script, commands)
            self.assertTrue(os.access(os.path.join(CHECKOUT, script), os.X_OK), script)
        environment = {k: v for k, v in os.environ.items() if k not in ("TESSIVOR_ROOT", "TESSIVOR_DEVICE_HOST")}
        environment["PATH"] = "/usr/bin:/bin"  # no devicehost but the launcher
        for block in blocks:
            script = "set -e\n" + "".join(
                f"echo '+ {line}'\n{line}\n" for line in block if line not in BUILDING_SCRIPTS)
            result = subprocess.run(["bash", "-c", script], cwd=self.checkout, env=environment,
                                    capture_output=True, text=True, timeout=120)
            self.assertEqual(result.returncode, 0, f"{result.stdout}{result.stderr}")

    def test_a_failed_on_leaves_no_host_and_shows_its_log(self):
        # A profile the board cannot power on with: the host starts, its board stays off.
        with open(os.path.join(self.root, ".platform", "board", "profile.txt"), "w", encoding="ascii") as f:
            f.write("platform nonsense\n")
        failed = run(DEVICEHOST, "--root", self.root, "on", check=False)
        self.assertNotEqual(failed.returncode, 0)
        self.assertIn(os.path.join(".platform", "host", "log"), failed.stderr)
        self.assertIn("says:", failed.stderr)
        status = run(DEVICEHOST, "--root", self.root, "status")
        self.assertEqual(status.stdout.strip(), "off")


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
