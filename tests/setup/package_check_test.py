"""Tests of scripts/check-packages and scripts/trace-files.

    package_check_test.py BUILD_DIR
"""

import importlib.machinery
import importlib.util
import os
import sqlite3
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
CHECKER = os.path.join(SCRIPTS, "check-packages")
TRACER = os.path.join(SCRIPTS, "trace-files")
BUILD = None


def load_checker():
    loader = importlib.machinery.SourceFileLoader("check_packages", CHECKER)
    spec = importlib.util.spec_from_loader("check_packages", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


check = load_checker()

# name, status, provides, depends, pre-depends (as dpkg-query prints them)
STATUS = "\n".join("\t".join(fields) for fields in (
    ("top", "install ok installed", "", "first (>= 1.0) | second, virtual:any", "early"),
    ("first", "install ok installed", "", "libc6", ""),
    ("second", "install ok installed", "", "", ""),
    ("provider", "install ok installed", "virtual (= 2)", "top", ""),
    ("early", "install ok installed", "", "", ""),
    ("libc6", "install ok installed", "", "", ""),
    ("removed", "deinstall ok config-files", "", "", ""),
    ("lonely", "install ok installed", "", "", ""),
))


class ListAndDependencies(unittest.TestCase):
    def test_the_list_of_the_setup_script_is_read_across_lines_and_comments(self):
        text = "x=1\npackages=(\n    a b  # the first two\n    c\n)\nmissing=()\n"
        self.assertEqual(check.named_packages(text), ["a", "b", "c"])
        with self.assertRaises(ValueError):
            check.named_packages("nothing=(a)\n")

    def test_depends_and_pre_depends_are_followed_through_first_alternatives_and_providers(self):
        depends, providers = check.parse_status(STATUS)
        self.assertNotIn("removed", depends)
        self.assertEqual(check.dependency_closure(["top"], depends, providers),
                         {"top", "first", "libc6", "provider", "early"})

    def test_a_package_nothing_depends_on_stays_out(self):
        depends, providers = check.parse_status(STATUS)
        closure = check.dependency_closure(["top"], depends, providers)
        self.assertNotIn("lonely", closure)
        self.assertNotIn("second", closure)  # apt takes the first alternative

    def test_files_are_sorted_into_missing_packages_and_files_of_no_package(self):
        owned = {"/a": {"top"}, "/b": {"lonely"}, "/c": set(), "/d": {"lonely", "first"}}
        missing, unowned = check.verdict(["/a", "/b", "/c", "/d", "/b"], owned,
                                         {"top", "first"})
        self.assertEqual(missing, {"lonely": ["/b"]})
        self.assertEqual(unowned, ["/c"])


class Tracer(unittest.TestCase):
    def test_imports_opened_files_databases_and_started_programs_are_recorded(self):
        with tempfile.TemporaryDirectory() as folder:
            library = os.path.join(folder, "lib")
            os.mkdir(library)
            with open(os.path.join(library, "helper_module.py"), "w") as out:
                out.write("VALUE = 1\n")
            data = os.path.join(folder, "data.txt")
            handed = os.path.join(folder, "handed.txt")
            for path in (data, handed):
                open(path, "w").close()
            database = os.path.join(folder, "d.sqlite")
            sqlite3.connect(database).close()
            tool = os.path.join(folder, "tool.py")
            with open(tool, "w") as out:
                out.write(f"""import sys, sqlite3, subprocess
sys.path.insert(0, {library!r})
import helper_module
open({data!r}).close()
sqlite3.connect("file:{database}?mode=ro", uri=True).close()
subprocess.run(["true", {handed!r}])
sys.exit(3)
""")
            record = os.path.join(folder, "record")
            run = subprocess.run([sys.executable, TRACER, record, tool])
            self.assertEqual(run.returncode, 3)
            with open(record) as lines:
                used = set(lines.read().splitlines())
            for path in (os.path.join(library, "helper_module.py"), data, database, handed,
                         os.path.realpath(subprocess.check_output(["which", "true"],
                                                                  text=True).strip())):
                self.assertTrue(path in used or os.path.realpath(path) in
                                {os.path.realpath(u) for u in used}, path)


@unittest.skipUnless(os.path.exists("/var/lib/dpkg/status"), "not a Debian machine")
class ThisBuild(unittest.TestCase):
    """Lists with one package left out, on this machine where the package is installed."""

    def check_with_list(self, setup_text):
        with tempfile.NamedTemporaryFile("w", suffix="setup") as setup:
            setup.write(setup_text)
            setup.flush()
            return subprocess.run([sys.executable, CHECKER, BUILD, "--setup", setup.name],
                                  capture_output=True, text=True)

    def leaving_out(self, package):
        with open(os.path.join(SCRIPTS, "setup")) as setup:
            text = setup.read()
        self.assertIn(" " + package, text)
        return self.check_with_list(text.replace(" " + package, "", 1))

    def test_the_real_list_passes(self):
        with open(os.path.join(SCRIPTS, "setup")) as setup:
            run = self.check_with_list(setup.read())
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_a_package_configuration_without_its_package_is_named(self):
        with open(os.path.join(BUILD, "CMakeCache.txt")) as cache:
            if "Qt6OpenGL_DIR:PATH=/" not in cache.read():
                self.skipTest("this build found no Qt")
        run = self.leaving_out("libqt6opengl6-dev")
        self.assertEqual(run.returncode, 1)
        self.assertIn("missing from scripts/setup: libqt6opengl6-dev\n", run.stdout)

    def test_a_python_module_of_a_tool_without_its_package_is_named(self):
        run = self.leaving_out("python3-xraylib")
        self.assertEqual(run.returncode, 1)
        self.assertIn("missing from scripts/setup: python3-xraylib\n", run.stdout)

    def test_a_data_file_read_by_a_tool_without_its_package_is_named(self):
        run = self.leaving_out("python-fisx-common")
        self.assertEqual(run.returncode, 1)
        self.assertIn("missing from scripts/setup: python-fisx-common\n", run.stdout)


if __name__ == "__main__":
    BUILD = sys.argv.pop(1)
    unittest.main()
