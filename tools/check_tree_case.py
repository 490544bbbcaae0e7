"""What the checks' own cases share: a small source tree of their own in a temporary folder,
and the check run over it."""
import os
import subprocess
import sys
import tempfile
import textwrap


def run_check_on_tree(check, files, *arguments):
    """Writes files ({path: text}, text dedented) under a new folder, runs check --root on it
    with the further arguments, and returns its exit status and the lines it printed."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(textwrap.dedent(text))
        result = subprocess.run([sys.executable, check, "--root", root, *arguments], capture_output=True, text=True)
    return result.returncode, result.stdout.splitlines()
