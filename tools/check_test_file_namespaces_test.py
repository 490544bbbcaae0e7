#!/usr/bin/env python3
"""Cases of the test file namespace check, each on a small tree of its own."""
import os
import unittest

from check_tree_case import run_check_on_tree

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_test_file_namespaces.py")


class CheckTree(unittest.TestCase):
    def run_check(self, files):
        status, lines = run_check_on_tree(CHECK, files)
        return status, lines[:-1]

    def test_names_inside_the_files_namespace_pass(self):
        status, lines = self.run_check({
            "tests/unit/pallix/dma_test.cpp": """
                // A comment with namespace { and a "string with }" in it.
                #include <gtest/gtest.h>
                #define DMA_WORDS 4

                namespace dma_test {
                namespace {

                namespace fs = std::filesystem;
                constexpr char close = '}';
                const char* raw = R"(namespace { })";

                TEST(Dma, Copies) { EXPECT_EQ(DMA_WORDS, 4); }

                } // namespace
                } // namespace dma_test

                #undef DMA_WORDS
                """,
            # The library's namespace around the file's, and a shared helpers' namespace.
            "tests/unit/gfxapi/vulkan_device_test.cpp": """
                namespace pravik {
                namespace vulkan_device_test {
                namespace {
                TEST(VulkanDevice, Opens) {}
                } // namespace
                } // namespace vulkan_device_test
                } // namespace pravik
                """,
            "tests/e2e/port/app_e2e_test.cpp": """
                extern char** environ;
                namespace graphics_test::app_e2e_test {
                TEST(App, Runs) {}
                }
                """,
        })
        self.assertEqual((status, lines), (0, []))

    def test_each_kind_of_file_scope_name_is_found(self):
        status, lines = self.run_check({
            "tests/unit/pallix/dma_test.cpp": """
                #include <gtest/gtest.h>

                using namespace std::chrono_literals;
                namespace {
                int helper() { return 1; }
                } // namespace

                TEST(Dma, Copies) {
                    EXPECT_EQ(helper(), 1);
                }
                """,
        })
        self.assertEqual(status, 1)
        self.assertEqual(lines, [
            "tests/unit/pallix/dma_test.cpp:4: outside namespace dma_test: using namespace std::chrono_literals;",
            "tests/unit/pallix/dma_test.cpp:5: outside namespace dma_test: namespace {",
            "tests/unit/pallix/dma_test.cpp:9: outside namespace dma_test: TEST(Dma, Copies) {",
        ])

    def test_another_files_namespace_does_not_count(self):
        # Two files sharing a namespace share its anonymous namespace in one translation unit.
        status, lines = self.run_check({
            "tests/unit/game/clock_timers_test.cpp": """
                namespace clock_test {
                namespace {
                double elapsed() { return 0; }
                } // namespace
                } // namespace clock_test
                """,
        })
        self.assertEqual(status, 1)
        self.assertEqual(lines, ["tests/unit/game/clock_timers_test.cpp:3: outside namespace clock_timers_test: namespace {"])

    def test_a_support_source_defines_shared_names_but_keeps_its_own_in_its_namespace(self):
        status, lines = self.run_check({
            "tests/unit/libtrelic/mips_oracle.cpp": """
                namespace test {
                namespace mips_oracle {
                namespace {
                std::string hex(uint64_t value);
                } // namespace
                } // namespace mips_oracle

                MipsOracle::MipsOracle() {}
                } // namespace test
                """,
            "tests/unit/libtrelic/toolchain.cpp": """
                namespace test {
                namespace {
                std::string hex(uint64_t value);
                } // namespace
                using game::kit::guest_word;
                Toolchain::Toolchain() {}
                } // namespace test
                """,
        })
        self.assertEqual(status, 1)
        self.assertEqual(lines, [
            "tests/unit/libtrelic/toolchain.cpp:3: outside namespace toolchain: namespace {",
            "tests/unit/libtrelic/toolchain.cpp:6: outside namespace toolchain: using game::kit::guest_word;",
        ])

    def test_the_replaceable_allocation_functions_stay_global(self):
        status, lines = self.run_check({
            "tests/unit/port_allocation/count_test.cpp": """
                void* operator new(std::size_t size) { return std::malloc(size); }
                void operator delete(void* p) noexcept { std::free(p); }
                namespace count_test {}
                """,
        })
        self.assertEqual((status, lines), (0, []))

    def test_a_macro_left_defined_is_found(self):
        status, lines = self.run_check({
            "tests/unit/renderer/hash_test.cpp": """
                #define XXH_STATIC_LINKING_ONLY
                #define CASES(case) \\
                    case(one)
                namespace hash_test {}
                #undef CASES
                """,
        })
        self.assertEqual(status, 1)
        self.assertEqual(lines, [
            "tests/unit/renderer/hash_test.cpp:2: macro XXH_STATIC_LINKING_ONLY is not undefined at the file's end"])

    def test_the_shared_support_folder_is_left_out(self):
        status, lines = self.run_check({"tests/unit/support/fixture.cpp": "namespace { int shared; }\n"})
        self.assertEqual((status, lines), (0, []))


if __name__ == "__main__":
    unittest.main()
