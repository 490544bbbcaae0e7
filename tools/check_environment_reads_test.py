#!/usr/bin/env python3
"""Cases of the environment check, each on a small source tree of its own."""
import os
import unittest

from check_tree_case import run_check_on_tree

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_environment_reads.py")


class CheckTree(unittest.TestCase):
    def run_check(self, files):
        return run_check_on_tree(CHECK, files)

    def test_each_read_outside_the_platform_layer_is_named_by_file_and_line(self):
        status, lines = self.run_check({
            "renderer/app/trace.cpp": """
                #include <cstdlib>
                bool tracing() {
                    return std::getenv("QEV_TRACE") != nullptr;
                }
                const char* home() { return secure_getenv("HOME"); }
                """,
            "tests/unit/port/child_test.cpp": """
                bool child() { return ::getenv("CHILD") != nullptr || SDL_getenv("X"); }
                """,
        })
        self.assertEqual(status, 1)
        self.assertEqual(len(lines), 4, lines)
        self.assertTrue(lines[0].startswith("renderer/app/trace.cpp:4: getenv reads the environment"), lines[0])
        self.assertTrue(lines[1].startswith("renderer/app/trace.cpp:6: secure_getenv "), lines[1])
        self.assertTrue(lines[2].startswith("tests/unit/port/child_test.cpp:2: getenv "), lines[2])
        self.assertTrue(lines[3].startswith("tests/unit/port/child_test.cpp:2: SDL_getenv "), lines[3])

    def test_the_platform_layer_the_tests_helper_comments_strings_and_build_trees_pass(self):
        status, lines = self.run_check({
            "platform/posix/switches.cpp": 'const char* raw(const char* n) { return std::getenv(n); }\n',
            "tests/support/environment_value.h": 'inline const char* value(const char* n) { return std::getenv(n); }\n',
            "src/app/window.cpp": """
                // Read once: getenv is not thread-safe against setenv.
                /* std::getenv("QEV_WINDOW_SIZE") */
                const char* help = "set it, getenv(\\"QEV_X\\") sees it";
                const char* raw = R"(getenv("QEV_Y"))";
                const char* marker = test::environment_value("CHILD");
                int getenvironment_count = 0;
                """,
            "build-asan/CMakeCache.txt": "",
            "build-asan/generated/switches.cpp": 'const char* s = std::getenv("X");\n',
            "tests/support/scoped_env.h": 'const char* old = std::getenv(name);\n',
        })
        self.assertEqual(status, 1)
        self.assertEqual(lines, ["tests/support/scoped_env.h:1: getenv reads the environment outside platform/posix/: "
                                 "describe the switch in platform/switch_table.h and read it through "
                                 "platform/switches.h"])


if __name__ == "__main__":
    unittest.main()
